rule check version 2.0.0
Scenario 'ecdh': a keypair whose halves differ
Given I have a 'keypair'
