rule check version 2.0.0
Given I have a 'hex' named 'x'
If 'x' is found
When I write string 'other' in 'x'
When I write string 'skipped' in 'y'
EndIf
Then print 'x'
