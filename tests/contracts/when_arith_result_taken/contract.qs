rule check version 2.0.0
Given I have a 'number' named 'a'
Given I have a 'number' named 'b'
When I create the result of 'a' + 'b'
When I create the result of 'a' + 'b'
