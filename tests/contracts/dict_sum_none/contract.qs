rule check version 2.0.0
Given I have a 'string array' named 'txs'
When I create the sum value 'weight' for dictionaries in 'txs'
