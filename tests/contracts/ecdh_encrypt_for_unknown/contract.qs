rule check version 2.0.0
Scenario 'ecdh': no public key for the recipient
Given I am 'Alice'
and I have my 'keys'
and I have a 'string' named 'message'
When I encrypt the secret message of 'message' for 'Bob'
