rule check version 2.0.0
Scenario 'ecdh': one secret message only
Given I have a 'string' named 'message'
and I have a 'string' named 'password'
When I encrypt the secret message 'message' with 'password'
and I encrypt the secret message 'message' with 'password'
