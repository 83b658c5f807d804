rule check version 2.0.0
Given I am 'Alice'
and I have a 'hex' named 'good'
and I have a 'hex' named 'bad'
Then print my data as 'mnemonic'
