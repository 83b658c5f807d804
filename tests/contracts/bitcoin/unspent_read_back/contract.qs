rule check version 2.0.0
Scenario 'bitcoin': unspent lists of both networks written back with their own prefixes and bitcoin amounts
Given I have a 'bitcoin unspent'
and I have a 'testnet unspent'
Then print the 'bitcoin unspent'
and print the 'testnet unspent'
