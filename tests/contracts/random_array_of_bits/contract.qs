rule check version 2.0.0
rule output encoding hex

Given nothing
When I create the array of '2' random objects of '12' bits
Then print the 'array'
