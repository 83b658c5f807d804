rule check version 2.0.0
rule collision ignore
Given I am 'Alice'
Given I have a 'string' named 'x'
Given I have my 'string' named by 'me'
Then print data
