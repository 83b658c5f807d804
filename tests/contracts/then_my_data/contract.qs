rule check version 2.0.0
Given I am 'Alice'
Given I have a 'hex' named 'h'
Given I have a 'hex dictionary' named 'sig'
Given I have a 'number' named 'n'
Then print my data
