rule check version 2.0.0
Scenario 'ecdh': Bob verifies a signed dictionary
Given I have a 'ecdh' public key from 'Alice'
and I have a 'string dictionary' named 'order'
and I have a 'signature'
When I verify the 'order' has a signature in 'signature' by 'Alice'
Then print the 'order'
