rule check version 2.0.0
Scenario 'petition': the collector checks a signature
Given I have a 'issuer public key'
and I have a 'petition'
and I have a 'petition signature'
If I verify the signature proof is correct
Then print string 'valid'
EndIf
Then print the 'petition'
