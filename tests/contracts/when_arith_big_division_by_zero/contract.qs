rule check version 2.0.0
Given I have a 'hex' named 'one'
Given I have a 'hex' named 'zero'
When I create the result of 'one' / 'zero'
