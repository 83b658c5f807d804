rule check version 2.0.0
rule output encoding hex

Given I have a 'string' named 'msg'
When I create the key derivation of 'msg'
Then print the 'key derivation'
