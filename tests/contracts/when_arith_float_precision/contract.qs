rule check version 2.0.0
Given I have a 'number' named 'max'
Given I have a 'number' named 'min'
Given I have a 'number' named 'one'
Given I have a 'number' named 'zero'
Given I have a 'number' named 'k'
Given I have a 'number dictionary' named 'pair'
When I create the result of 'max' / 'one'
