rule check version 2.0.0
Scenario 'reflow': Alice signs the seal a second time
Given I have the 'keys'
and I have a 'credentials'
and I have a 'issuer public key'
and I have a 'reflow seal'
When I create the reflow signature
If I check the reflow signature fingerprint is new
Then print string 'new'
EndIf
When I check the reflow signature fingerprint is new
Then print string 'added'
