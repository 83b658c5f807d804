rule check version 2.0.0
Given I am 'Alice'
Given I have my 'keys'
Then print my 'keys'
