rule check version 2.0.0
Given I have a 'string' named 'message'
Then print 'message'
