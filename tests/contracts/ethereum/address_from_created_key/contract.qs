rule check version 2.0.0
Scenario 'ethereum': a fresh key and its address
Given nothing
When I create the ethereum key
and I create the ethereum address
Then print the 'ethereum address'
and print the 'keys'
