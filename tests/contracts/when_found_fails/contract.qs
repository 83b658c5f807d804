rule check version 2.0.0
Given nothing
When 'x' is found
