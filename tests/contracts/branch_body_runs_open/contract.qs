rule check version 2.0.0
rule unknown ignore
Given debug
If I verify 'a' is equal to 'b'
When trace
Then trace
EndIf
When trace
If I verify 'c' is equal to 'd'
Then backtrace
