rule check version 2.0.0
Given I am 'Alice'
Given I have a 'hex' named 'x'
Then print my 'x'
