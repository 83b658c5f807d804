rule check version 2.0.0
Given I have a 'string array' named 'arr'
Then print the 'arr' as 'keys'
