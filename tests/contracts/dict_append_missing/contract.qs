rule check version 2.0.0
Given I have a 'string array' named 'txs'
When I for each dictionary in 'txs' append 'to' to 'from'
