rule check version 2.0.0
Scenario 'reflow': a passport whose proof was changed, checked as a condition
Given I have a 'material passport'
and I have a 'issuer public key'
If I verify the material passport of 'material passport' is valid
Then print string 'valid'
EndIf
Then print string 'checked'
