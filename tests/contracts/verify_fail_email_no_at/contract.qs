rule check version 2.0.0
Given I have a 'string' named 'no_at'
When I verify 'no_at' is a email
