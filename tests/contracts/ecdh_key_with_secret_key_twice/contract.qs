rule check version 2.0.0
Scenario 'ecdh': the keyring holds one ecdh key
Given I am 'Alice'
and I have my 'keys'
and I have a 'base64' named 'secret'
When I create the ecdh key with secret key 'secret'
