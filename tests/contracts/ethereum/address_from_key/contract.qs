rule check version 2.0.0
Scenario 'ethereum': the address of the key, read from KEYS with a 0x prefix
Given I have the 'keys'
When I create the ethereum address
Then print the 'ethereum address'
