rule check version 2.0.0
Given I have a 'string array' named 'arr'
Given I have a 'number' named 'n'
When I create the random dictionary with 'n' random objects from 'arr'
Then print the 'random dictionary' as 'string'
