rule check version 2.0.0
Given nothing
When I write number '2147483647' in 'max'
When I write number '-2147483648' in 'min'
When I set 'hmax' to '7fffffff' base '16'
When I set 'hmin' to '-80000000' base '16'
When I create the result of 'max' + 'min'
Then print 'max'
Then print 'min'
Then print 'hmax'
Then print 'hmin'
Then print 'result'
