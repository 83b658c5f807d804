rule check version 2.0.0
Scenario 'bitcoin': a WIF read with the testnet key schema, written back and taken into the keyring
Given I have a 'testnet key'
When I create the testnet key with secret key 'testnet key'
and I create the testnet address
Then print the 'testnet key'
and print the 'keys'
and print the 'testnet address'
