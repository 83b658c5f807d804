rule check version 2.0.0
Scenario 'petition': the collector checks a signature, whose refused proof leaves the petition as it was
Given I have a 'issuer public key'
and I have a 'petition'
and I have a 'petition signature'
If I verify the signature proof is correct
and the petition signature is not a duplicate
and the petition signature is just one more
When I add the signature to the petition
Then print string 'added'
EndIf
Then print the 'petition'
