rule check version 2.0.0
Scenario 'bitcoin': a test network WIF taken as the bitcoin key, a hex secret as the testnet key
Given I have a 'base58' named 'wif'
and I have a 'hex' named 'secret'
When I create the bitcoin key with secret key 'wif'
and I create the testnet key with secret key 'secret'
and I create the bitcoin address
and I create the testnet address
Then print the 'keys'
and print the 'bitcoin address'
and print the 'testnet address'
