rule check version 2.0.0
Scenario 'bitcoin': a new testnet key, its public key and address
Given nothing
When I create the testnet key
and I create the testnet public key
and I create the testnet address
Then print the 'keys'
and print the 'testnet public key' as 'hex'
and print the 'testnet address'
