rule check version 2.0.0
Scenario 'bitcoin': a keyring with both networks' keys read and written back
Given I am 'Alice'
and I have my 'keys'
When I create the bitcoin public key
Then print my 'keys'
and print the 'bitcoin public key' as 'hex'
