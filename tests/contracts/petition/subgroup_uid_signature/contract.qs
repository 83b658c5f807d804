rule check version 2.0.0
Scenario 'petition': the collector checks a signature
Given I have a 'issuer public key'
and I have a 'petition'
and I have a 'petition signature'
Then print the 'petition'
