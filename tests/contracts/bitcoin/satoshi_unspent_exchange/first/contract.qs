rule check version 2.0.0
Scenario 'bitcoin': a satoshi unspent list read with value members
Given I have a 'satoshi unspent'
Then print the 'satoshi unspent'
