rule check version 2.0.0
Given I have a 'string array' named 'arr'
Given I have a 'string dictionary' named 'd'
Given I have a 'string' named 'x'
Given I have a 'string' named 'key'
Given I have a 'number' named 'two'
Given I have a 'number' named 'three'
If the 'x' is found in 'arr'
When I write string 'yes' in 'found'
EndIf
If the 'x' is not found in 'arr'
When I write string 'wrong' in 'a'
EndIf
If the 'x' is found in 'arr' at least 'two' times
When I write string 'yes' in 'twice'
EndIf
If the 'x' is found in 'arr' at least 'three' times
When I write string 'wrong' in 'b'
EndIf
If the 'key' is found in 'd'
When I write string 'yes' in 'key_found'
EndIf
If the 'x' is not found in 'd'
When I write string 'yes' in 'not_a_key'
EndIf
Then print 'found'
Then print 'twice'
Then print 'key_found'
Then print 'not_a_key'
