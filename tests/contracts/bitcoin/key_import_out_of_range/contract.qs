rule check version 2.0.0
Scenario 'bitcoin': a secret equal to the group order
Given I have a 'hex' named 'secret'
When I create the bitcoin key with secret key 'secret'
Then print the 'keys'
