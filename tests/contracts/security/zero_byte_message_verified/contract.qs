# Bob checks Alice's signature with her public key (DATA: the output of sign.qs).
rule check version 2.0.0
Scenario 'ecdh': Bob verifies Alice's signature
Given I have a 'ecdh' public key from 'Alice'
and I have a 'string' named 'message'
and I have a 'signature'
When I verify the 'message' has a signature in 'signature' by 'Alice'
Then print the 'message'
