rule check version 2.0.0
Given I have a 'string' named 'local_dots'
When I verify 'local_dots' is a email
