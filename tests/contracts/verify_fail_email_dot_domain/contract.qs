rule check version 2.0.0
Given I have a 'string' named 'dot_domain'
When I verify 'dot_domain' is a email
