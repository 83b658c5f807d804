rule check version 2.0.0
rule output encoding hex

Given I have a 'string array' named 'one'
When I create the hash to point 'PAIR' of each object in 'one'
Then print the 'hash to point'
