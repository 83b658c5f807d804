rule check version 2.0.0
rule output encoding hex

Given nothing
When I create the array of '2' random objects
Then print the 'array'
