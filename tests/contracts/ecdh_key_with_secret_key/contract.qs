rule check version 2.0.0
Scenario 'ecdh': import a secret key
Given I am 'Alice'
and I have a 'base64' named 'secret'
When I create the ecdh key with secret key 'secret'
and I create the ecdh public key
and I create the keypair with secret key 'secret'
Then print my 'keys'
and print the 'ecdh public key'
and print the 'keypair'
