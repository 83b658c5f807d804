rule check version 2.0.0
Scenario 'ecdh': Bob decrypts a single secret message
Given I am 'Bob'
and I have my 'keys'
and I have a 'ecdh' public key from 'Alice'
and I have a 'secret message'
When I decrypt the text of 'secret message' from 'Alice'
Then print the 'text' as 'string'
