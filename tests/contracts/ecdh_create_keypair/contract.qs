rule check version 2.0.0
Scenario 'ecdh': create a keypair
Given nothing
When I create the keypair
Then print the 'keypair'
