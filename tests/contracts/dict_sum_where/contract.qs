rule check version 2.0.0
Given I have a 'string array' named 'txs'
Given I have a 'number' named 'limit'
When I create the sum value 'amount' for dictionaries in 'txs' where 'amount' > 'limit'
Then print 'sum_value'
