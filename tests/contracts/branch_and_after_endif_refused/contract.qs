rule check version 2.0.0
rule unknown ignore
Given debug
If I verify 'a' is equal to 'b'
Then trace
EndIf
And trace
