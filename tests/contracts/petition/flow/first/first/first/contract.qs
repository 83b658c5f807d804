rule check version 2.0.0
Scenario 'petition': a holder signs, and the signature is checked and added at once
Given I have the 'keys'
and I have a 'credentials'
and I have a 'issuer public key' from 'Issuer'
and I have a 'petition'
When I create the petition signature 'town square'
and I verify the signature proof is correct
and the petition signature is not a duplicate
and the petition signature is just one more
and I add the signature to the petition
Then print the 'petition'
