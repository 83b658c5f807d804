rule check version 2.0.0
Scenario 'ecdh': Alice signs
Given I am 'Alice'
and I have my 'keys'
and I have a 'string' named 'message'
When I create the ecdh public key
and I create the signature of 'message'
Then print the 'message'
and print the 'signature'
and print my 'ecdh public key'
