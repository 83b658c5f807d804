rule check version 2.0.0
Given I have a 'string dictionary' named 'dict'
When I randomize the 'dict' array
