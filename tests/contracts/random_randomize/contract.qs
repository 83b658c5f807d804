rule check version 2.0.0
Given I have a 'string array' named 'arr'
Given I have a 'string array' named 'one'
When I randomize the 'arr' array
When I randomize the 'one' array
Then print the 'arr'
Then print the 'one'
