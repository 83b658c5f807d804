rule check version 2.0.0
Given I have a 'number dictionary' named 'd'
When I remove zero values in 'd'
Then print 'd'
