rule check version 2.0.0
rule unknown ignore
Given debug
If I frobnicate 'a' with 'b'
When trace
Then trace
EndIf
When trace
If I frobnicate 'c' with 'd'
Then backtrace
