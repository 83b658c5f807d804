rule check version 2.0.0
Given I have a 'hex' named 'x'
If 'x' is found
When I write string 'found' in 'a'
EndIf
If 'nothing' is found
When I write string 'wrong' in 'b'
EndIf
If 'x' is not found
When I write string 'wrong' in 'c'
EndIf
If 'nothing' is not found
When I write string 'absent' in 'd'
EndIf
When 'x' is found
Then print 'a'
Then print 'd'
