rule check version 2.0.0
Given nothing
When I create the array of '2' random numbers
When I create the array of '2' random objects
