rule check version 2.0.0
Given I have a 'string' named 'msg'
When I create the hash of 'msg'
When I create the hash of 'msg'
