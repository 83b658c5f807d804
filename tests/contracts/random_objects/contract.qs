rule check version 2.0.0
rule output encoding hex

Given nothing
When I create the random 'a'
When I create the random 'b'
When I create the random object of '20' bits
When I create the array of '3' random numbers modulo '10'
Then print all data
