rule check version 2.0.0
rule output encoding hex
Given I have a 'hex' named 'half'
Given I have a 'hex' named 'zero'
When I create the new array
When I create the result of 'half' + 'zero'
When I insert 'result' in 'new_array'
When I create the result of 'half' + 'zero'
When I insert 'result' in 'new_array'
When I create the aggregation of array 'new_array'
Then print 'aggregation'
