rule check version 2.0.0
Scenario 'bitcoin': a keyring whose bitcoin WIF holds the secret zero
Given I am 'Alice'
and I have my 'keys'
Then print my 'keys'
