rule check version 2.0.0
Given I have a 'string' named 'local63'
When I verify 'local63' is a email
