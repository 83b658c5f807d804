rule check version 2.0.0
Scenario 'bitcoin': a WIF with its last character changed
Given I have a 'base58' named 'secret'
When I create the bitcoin key with secret key 'secret'
Then print the 'keys'
