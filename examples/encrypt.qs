# Alice encrypts a secret message for Bob with a session key from her secret key and his public key.
rule check version 2.0.0
Scenario 'ecdh': Alice encrypts a message for Bob
Given I am 'Alice'
and I have my 'keys'
and I have a 'public key' from 'Bob'
and I have a 'string' named 'message'
When I create the ecdh public key
and I encrypt the secret message of 'message' for 'Bob'
Then print my 'secret message'
and print my 'ecdh public key'
