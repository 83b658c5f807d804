rule check version 2.0.0
Scenario 'ecdh': a keypair object lacking its secret half
Given I have a 'string dictionary' named 'keypair'
and I have a 'string' named 'message'
When I create the signature of 'message'
