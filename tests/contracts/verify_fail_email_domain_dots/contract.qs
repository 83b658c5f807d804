rule check version 2.0.0
Given I have a 'string' named 'domain_dots'
When I verify 'domain_dots' is a email
