rule check version 2.0.0
Given I have a 'string dictionary' named 'd'
When I insert string 'x' in 'd'
