rule check version 2.0.0
Scenario 'ecdh': create the ecdh key and its public key
Given I am 'Alice'
When I create the ecdh key
and I create the ecdh public key
Then print my 'keys'
and print the 'ecdh public key'
