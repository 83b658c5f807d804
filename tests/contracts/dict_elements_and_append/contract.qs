rule check version 2.0.0
rule output encoding string
Given I have a 'string array' named 'txs'
When I create the array of elements named 'id' for dictionaries in 'txs'
When I for each dictionary in 'txs' append 'to' to 'from'
Then print 'array'
Then print 'txs'
