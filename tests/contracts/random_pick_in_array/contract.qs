rule check version 2.0.0
Given I have a 'string array' named 'arr'
When I pick the random object in 'arr'
Then print the 'random object' as 'string'
