rule check version 2.0.0
Given I have a 'hex' named 'a'
Given I have a 'hex' named 'b'
Given I have a 'hex' named 'c'
Given I have a 'number' named 'n3'
Given I have a 'number' named 'n5'
Given I have a 'string array' named 'arr1'
Given I have a 'string array' named 'arr2'
Given I have a 'string array' named 'arr3'
Given I have a 'string array' named 'arr4'
Given I have a 'hex' named 'o1'
Given I have a 'hex' named 'o2'
Given I have a 'hex dictionary' named 'dict'
If I verify 'a' is equal to 'b'
Then print string 'a equals b'
EndIf
If I verify 'a' is not equal to 'c'
Then print string 'a differs from c'
EndIf
If I verify 'arr1' is not equal to 'arr3'
Then print string 'same length other elements'
EndIf
If I verify 'arr1' is not equal to 'arr4'
Then print string 'other length'
EndIf
If I verify 'arr1' is equal to 'arr2'
Then print string 'arrays equal'
EndIf
If I verify 'a' is equal to 'k' in 'dict'
Then print string 'a in dict'
EndIf
If I verify 'c' is not equal to 'k' in 'dict'
Then print string 'c not in dict'
EndIf
If number 'n3' is less than 'n5'
Then print string 'less'
EndIf
If number 'n3' is less or equal than 'n3'
Then print string 'less or equal'
EndIf
If number 'n5' is more than 'n3'
Then print string 'more'
EndIf
If number 'n5' is more or equal than 'n5'
Then print string 'more or equal'
EndIf
If number 'o2' is less than 'o1'
Then print string 'octets as integers'
EndIf
If number 'o2' is less or equal than 'o1'
Then print string 'octets less or equal'
EndIf
If number 'o1' is more or equal than 'o1'
Then print string 'octets more or equal'
EndIf
If number 'o1' is more than 'o2'
Then print string 'octets more'
EndIf
If I verify 'a' is equal to 'c'
Then print string 'never 1'
EndIf
If I verify 'a' is not equal to 'b'
Then print string 'never 2'
EndIf
If I verify 'arr1' is not equal to 'arr2'
Then print string 'never 3'
EndIf
If I verify 'c' is equal to 'k' in 'dict'
Then print string 'never 4'
EndIf
If I verify 'a' is not equal to 'k' in 'dict'
Then print string 'never 5'
EndIf
If number 'n5' is less than 'n3'
Then print string 'never 6'
EndIf
If number 'n5' is less or equal than 'n3'
Then print string 'never 7'
EndIf
If number 'n3' is more than 'n3'
Then print string 'never 8'
EndIf
If number 'n3' is more or equal than 'n5'
Then print string 'never 9'
EndIf
If number 'o1' is less than 'o2'
Then print string 'never 10'
EndIf
If I verify 'a' is equal to 'c'
And I verify 'a' is equal to 'b'
Then print string 'never 11'
EndIf
When I verify 'a' is equal to 'b'
Then print string 'after'
