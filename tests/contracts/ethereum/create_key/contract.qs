rule check version 2.0.0
Scenario 'ethereum': a fresh key in the keyring
Given nothing
When I create the ethereum key
Then print the 'keys'
