rule check version 2.0.0
Scenario 'bitcoin': an unspent amount given as a JSON number with a fraction
Given I have a 'testnet unspent'
Then print the 'testnet unspent'
