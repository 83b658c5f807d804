rule check version 2.0.0
Given I have a 'string array' named 'txs'
When I find the max value 'amount' for dictionaries in 'txs'
When I find the min value 'amount' for dictionaries in 'txs'
When I create the sum value 'amount' for dictionaries in 'txs'
Then print 'max_value'
Then print 'min_value'
Then print 'sum_value'
