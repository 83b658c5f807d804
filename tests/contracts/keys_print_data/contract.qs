rule check version 2.0.0
Given I have the 'keys'
Given I have a 'hex' named 'h'
Then print data
