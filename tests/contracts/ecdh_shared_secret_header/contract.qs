rule check version 2.0.0
Scenario 'ecdh': the header travels inside the secret message
Given I have a 'string' named 'message'
and I have a 'string' named 'password'
and I have a 'string' named 'header'
When I encrypt the secret message 'message' with 'password'
Then print the 'secret message'
