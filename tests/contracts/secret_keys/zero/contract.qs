rule check version 2.0.0
Scenario 'ecdh': a secret key of zero
Given I have a 'hex' named 'secret'
When I create the ecdh key with secret key 'secret'
