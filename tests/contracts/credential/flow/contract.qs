rule check version 2.0.0
Scenario 'credential': Bob checks the proof with the issuer's public key from his keys
Given I have a 'credential proof'
and I have a 'issuer public key' from 'Issuer'
When I aggregate the issuer public keys
If I verify the credential proof
Then print string 'valid'
EndIf
