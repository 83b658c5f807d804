rule check version 2.0.0
rule output encoding hex

rule set hash sha512
Given I have a 'string array' named 'arr'
Given I have a 'string array' named 'nested'
When I create the hashes of each object in 'arr'
Then print the 'hashes'
