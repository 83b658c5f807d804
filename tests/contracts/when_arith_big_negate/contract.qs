rule check version 2.0.0
Given I have a 'hex' named 'one'
When I create the result of 'one' inverted sign
