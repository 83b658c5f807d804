rule check version 2.0.0
Scenario 'petition': the collector checks a signature
Given I have a 'issuer public key'
and I have a 'petition'
and I have a 'petition signature'
When I verify the signature proof is correct
and the petition signature is not a duplicate
and the petition signature is just one more
and I add the signature to the petition
Then print the 'petition'
