rule check version 2.0.0
rule output encoding hex

Given I have a 'string' named 'msg'
Given I have a 'string' named 'salt'
When I create the key derivation of 'msg' with password 'salt'
Then print the 'key derivation'
