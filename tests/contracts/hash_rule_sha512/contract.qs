rule check version 2.0.0
rule output encoding hex

rule set hash sha512
Given I have a 'string' named 'msg'
When I create the hash of 'msg'
Then print the 'hash'
