rule check version 2.0.0
Scenario 'ethereum': the address of a compressed public key is that of its point
Given I have a 'ethereum public key'
When I create the ethereum address
Then print the 'ethereum address'
