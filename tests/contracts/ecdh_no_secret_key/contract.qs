rule check version 2.0.0
Scenario 'ecdh': nothing to sign with
Given I have a 'string' named 'message'
When I create the signature of 'message'
