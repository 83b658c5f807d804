rule check version 2.0.0
Given I have a 'string dictionary' named 'dict'
When I create the random dictionary with '2' random objects from 'dict'
Then print the 'random dictionary' as 'string'
