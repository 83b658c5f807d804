rule check version 2.0.0
Given nothing
When I create the new array
When I create the new array
