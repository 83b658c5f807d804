rule check version 2.0.0
Given I have a 'hex' named 'x'
When I split the leftmost '4' bytes of 'x'
When I split the rightmost '2' bytes of 'x'
Then print 'leftmost'
Then print 'rightmost'
Then print 'x'
