rule check version 2.0.0
Given I have a 'string array' named 'arr'
Given I have a 'string' named 'x'
When I remove the 'x' from 'arr'
Then print 'arr'
