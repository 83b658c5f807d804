rule check version 2.0.0
Scenario 'ecdh': a point off the curve
Given I have a 'public key' from 'Bob'
