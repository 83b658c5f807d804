rule check version 2.0.0
Scenario 'ecdh': a public key of 64 bytes
Given I have a 'public key' from 'Bob'
