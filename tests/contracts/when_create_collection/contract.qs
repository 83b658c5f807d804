rule check version 2.0.0
rule output encoding string
Given nothing
When I create the 'string array'
When I insert string 'first' in 'string_array'
When I create the 'number dictionary' named 'totals'
When I write number '3' in 'apples'
When I insert 'apples' in 'totals'
Then print 'string_array'
Then print 'totals'
