rule check version 2.0.0
Scenario 'credential': Alice takes her credential key from a secret
Given I am 'Alice'
and I have a 'hex' named 'secret'
When I create the credential key with secret key 'secret'
and I create the credential request
Then print my 'keys'
