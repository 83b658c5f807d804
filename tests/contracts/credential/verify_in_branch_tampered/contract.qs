rule check version 2.0.0
Scenario 'credential': a tampered proof as a condition
Given I have a 'credential proof'
and I have a 'issuer public key'
When I aggregate the issuer public keys
If I verify the credential proof
Then print string 'valid'
EndIf
Then print string 'done'
