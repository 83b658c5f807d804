rule check version 2.0.0
Given I have a 'hex' named 'x'
When 'x' is not found
