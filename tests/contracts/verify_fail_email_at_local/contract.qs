rule check version 2.0.0
Given I have a 'string' named 'at_local'
When I verify 'at_local' is a email
