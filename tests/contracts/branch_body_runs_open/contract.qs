rule check version 2.0.0
Given I have a 'string' named 'a'
Given I have a 'string' named 'b'
Given I have a 'string' named 'c'
Given I have a 'string' named 'd'
If I verify 'a' is equal to 'b'
When trace
Then trace
EndIf
When trace
If I verify 'c' is equal to 'd'
Then backtrace
