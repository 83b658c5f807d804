rule check version 2.0.0
Given I have a 'hex' named 'h'
When I verify 'h' contains a list of emails
