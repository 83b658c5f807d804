rule check version 2.0.0
Scenario 'secshare': the total must be a number
Given I have a 'string' named 'password'
When I create the secret shares of 'password' with 'five' quorum '3'
