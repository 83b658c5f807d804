rule check version 2.0.0
rule output encoding hex
Scenario 'secshare': a seeded split repeats its shares
Given I have a 'string' named 'password'
When I create the secret shares of 'password' with '4' quorum '2'
Then print the 'secret shares'
