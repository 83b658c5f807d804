rule check version 2.0.0
Given nothing
When I create the array of '4' random numbers
Then print the 'array'
