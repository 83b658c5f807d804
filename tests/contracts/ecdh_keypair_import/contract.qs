rule check version 2.0.0
Scenario 'ecdh': sign with an imported keypair
Given I have a 'keypair'
and I have a 'string' named 'message'
When I create the signature of 'message'
Then print the 'signature'
