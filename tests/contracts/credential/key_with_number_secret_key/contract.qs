rule check version 2.0.0
Scenario 'credential': a number is no credential key
Given I am 'Alice'
and I have a 'number' named 'secret'
When I create the credential key with secret key 'secret'
Then print my 'keys'
