rule check version 2.0.0
Scenario 'ecdh': encrypt and decrypt with a shared secret
Given I have a 'string' named 'message'
and I have a 'string' named 'password'
When I encrypt the secret message 'message' with 'password'
and I decrypt the text of 'secret message' with 'password'
Then print the 'secret message'
and print the 'text' as 'string'
and print the 'checksum'
