rule check version 2.0.0
Given I have a 'string' named 'ends_at'
When I verify 'ends_at' is a email
