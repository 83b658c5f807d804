rule check version 2.0.0
Given nothing
When I create the random object of 'abc' bits
