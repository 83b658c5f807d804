rule check version 2.0.0
Given I am 'Alice'
Given I am 'Bob'
