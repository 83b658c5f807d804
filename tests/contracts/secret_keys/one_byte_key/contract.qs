rule check version 2.0.0
Scenario 'ecdh': a one-byte secret key in KEYS is refused, not read as the secret 1
Given I am 'Alice'
and I have my 'keys'
and I have a 'string' named 'message'
When I create the signature of 'message'
Then print the 'signature'
