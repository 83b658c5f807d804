# Alice signs a message with the key in her keyring; the check of her own signature must pass.
rule check version 2.0.0
Scenario 'ecdh': Alice signs a message
Given I am 'Alice'
and I have my 'keys'
and I have a 'string' named 'message'
When I create the ecdh public key
and I create the signature of 'message'
and I verify the 'message' has a signature in 'signature' by 'Alice'
Then print the 'message'
and print the 'signature'
and print my 'ecdh public key'
