rule check version 2.0.0
Scenario 'ecdh': an existing secret message inside a branch
Given I have a 'secret message'
and I have a 'string' named 'message'
and I have a 'string' named 'password'
If I verify 'password' is equal to 'password'
When I encrypt the secret message 'message' with 'password'
EndIf
Then print the 'secret message'
