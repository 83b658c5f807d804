# Creates a secp256k1 secret key in Alice's keyring and prints it with its public key.
rule check version 2.0.0
Scenario 'ecdh': Alice creates her keys
Given I am 'Alice'
When I create the ecdh key
and I create the ecdh public key
Then print my 'keys'
and print my 'ecdh public key'
