rule check version 2.0.0
Given I have a 'string' named 'long_local'
When I verify 'long_local' is a email
