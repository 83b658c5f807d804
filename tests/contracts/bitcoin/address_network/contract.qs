rule check version 2.0.0
Scenario 'bitcoin': a test network address given as a bitcoin address
Given I have a 'bitcoin address'
Then print the 'bitcoin address'
