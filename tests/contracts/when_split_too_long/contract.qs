rule check version 2.0.0
Given I have a 'hex' named 'x'
When I split the leftmost '11' bytes of 'x'
