rule check version 2.0.0
Scenario 'ecdh': decrypt with a shared secret
Given I have a 'secret message'
and I have a 'string' named 'password'
When I decrypt the text of 'secret message' with 'password'
Then print the 'text' as 'string'
