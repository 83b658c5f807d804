rule check version 2.0.0
Given I have a 'string array' named 'badlist'
When I verify 'badlist' contains a list of emails
