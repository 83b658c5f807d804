rule check version 2.0.0
Scenario 'bitcoin': a satoshi unspent list printed, then read back by the next party
Given I have a 'satoshi unspent'
Then print the 'satoshi unspent'
