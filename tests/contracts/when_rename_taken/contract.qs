rule check version 2.0.0
Given I have a 'hex' named 'x'
Given I have a 'hex' named 'y'
When I rename 'x' to 'y'
