rule check version 2.0.0
Given nothing
When I create the keys
When I create the keys
