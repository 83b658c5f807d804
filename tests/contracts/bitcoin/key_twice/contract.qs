rule check version 2.0.0
Scenario 'bitcoin': a second bitcoin key
Given nothing
When I create the bitcoin key
and I create the bitcoin key
Then print the 'keys'
