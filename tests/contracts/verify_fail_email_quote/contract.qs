rule check version 2.0.0
Given I have a 'string' named 'quote'
When I verify 'quote' is a email
