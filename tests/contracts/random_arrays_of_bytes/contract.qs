rule check version 2.0.0
rule output encoding hex

Given nothing
When I create the array of '2' random objects of '3' bytes
When I create the random object of '5' bytes
Then print all data
