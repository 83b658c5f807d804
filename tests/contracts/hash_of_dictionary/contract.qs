rule check version 2.0.0
rule output encoding hex

Given I have a 'hex dictionary' named 'dict'
When I create the hash of 'dict'
Then print the 'hash'
