rule check version 2.0.0
Scenario 'ecdh': Alice signs a dictionary
Given I am 'Alice'
and I have my 'keys'
and I have a 'string dictionary' named 'order'
When I create the ecdh public key
and I create the signature of 'order'
Then print the 'order'
and print the 'signature'
and print my 'ecdh public key'
