rule check version 2.0.0
Given I have a 'string dictionary' named 'dict'
When I pick the random object in 'dict'
Then print the 'random object' as 'string'
