rule check version 2.0.0
rule output encoding hex

Given I have a 'string array' named 'nested'
When I create the hash to point 'ECP' of each object in 'nested'
Then print the 'hash to point'
