rule check version 2.0.0
Scenario 'ecdh': a forged message from a peer inside a branch
Given I am 'Bob'
and I have my 'keys'
and I have a 'ecdh' public key from 'Alice'
and I have a 'secret message' from 'Alice'
If I verify 'secret message' is equal to 'secret message'
When I decrypt the text of 'secret message' from 'Alice'
EndIf
Then print data
