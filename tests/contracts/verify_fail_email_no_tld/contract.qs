rule check version 2.0.0
Given I have a 'string' named 'no_tld'
When I verify 'no_tld' is a email
