rule check version 2.0.0
Scenario 'ethereum': the public key of the keyring
Given I have the 'keys'
When I create the ethereum public key
Then print the 'ethereum public key'
