rule check version 2.0.0
Scenario 'reflow': the same check as a condition makes the branch false
Given I have the 'keys'
and I have a 'credentials'
and I have a 'issuer public key'
and I have a 'issuer public key' named 'verifiers'
and I have a 'reflow seal'
When I create the reflow signature
If I verify the reflow signature credential
Then print string 'accepted'
EndIf
When I prepare credentials for verification
If I verify the reflow signature credential
Then print string 'right key'
EndIf
