rule check version 2.0.0
Scenario 'secshare': the quorum must be a number
Given I have a 'string' named 'password'
When I create the secret shares of 'password' with '5' quorum 'most'
