rule check version 2.0.0
Given I have a 'hex' named 'h'
If I verify 'h' is equal to 'h'
Then print the 'h'
EndIf
If I verify 'h' is not equal to 'h'
Then print string 'never'
EndIf
