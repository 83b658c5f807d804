rule check version 2.0.0
Given I have the 'keys'
Then print the keys for 'ecdh'
Then print the keys for 'issuer'
