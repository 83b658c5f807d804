rule check version 2.0.0
Given I have a 'string array' named 'arr'
When I create the copy of element '9' in array 'arr'
