rule check version 2.0.0
Given I have a 'number array' named 'arr'
When I create the aggregation of array 'arr'
When I create the sum value of elements in array 'arr'
Then print 'aggregation'
Then print 'sum_value'
