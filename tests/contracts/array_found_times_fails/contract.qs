rule check version 2.0.0
Given I have a 'string array' named 'arr'
Given I have a 'string' named 'x'
Given I have a 'number' named 'three'
When the 'x' is found in 'arr' at least 'three' times
