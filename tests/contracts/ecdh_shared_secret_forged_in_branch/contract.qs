rule check version 2.0.0
Scenario 'ecdh': a forged message inside a branch
Given I have a 'secret message'
and I have a 'string' named 'password'
If I verify 'password' is equal to 'password'
When I decrypt the text of 'secret message' with 'password'
Then print the 'text' as 'string'
EndIf
Then print data
