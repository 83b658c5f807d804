rule check version 2.0.0
Given I have a 'string' named 'a'
Given I have a 'string' named 'b'
Given I have a 'number' named 'n'
When I append 'b' to 'a'
When I append 'b' to 'n'
Then print 'a'
Then print 'n'
