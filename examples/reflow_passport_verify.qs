# Anyone checks the material passport against the product it came with, and on its own (DATA: the output of reflow_passport.qs).
rule check version 2.0.0
Scenario 'reflow': check a material passport
Given I have a 'material passport'
and I have a 'issuer public key'
and I have a 'string dictionary' named 'product'
If I verify the material passport of 'product'
and I verify the material passport of 'material passport' is valid
Then print string 'valid'
EndIf
