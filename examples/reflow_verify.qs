# Anyone checks that the seal carries the signatures of every participant it was made for (DATA: the seal signed by both).
rule check version 2.0.0
Scenario 'reflow': check the seal
Given I have a 'reflow seal'
If I verify the reflow seal is valid
Then print string 'valid'
EndIf
