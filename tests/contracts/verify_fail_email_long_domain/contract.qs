rule check version 2.0.0
Given I have a 'string' named 'long_domain'
When I verify 'long_domain' is a email
