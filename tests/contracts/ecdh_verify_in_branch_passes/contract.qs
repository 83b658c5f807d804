rule check version 2.0.0
Scenario 'ecdh': a sound check as a condition
Given I have a 'ecdh' public key from 'Alice'
and I have a 'string' named 'message'
and I have a 'signature'
If I verify the 'message' has a signature in 'signature' by 'Alice'
Then print string 'authentic'
EndIf
Then print the 'message'
