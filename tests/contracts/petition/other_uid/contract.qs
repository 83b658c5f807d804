rule check version 2.0.0
Scenario 'petition': the collector checks a signature
Given I have a 'issuer public key'
and I have a 'petition'
and I have a 'petition signature'
When I verify the signature proof is correct
Then print the 'petition'
