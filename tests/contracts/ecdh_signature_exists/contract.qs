rule check version 2.0.0
Scenario 'ecdh': one signature only
Given I am 'Alice'
and I have my 'keys'
and I have a 'string' named 'message'
When I create the signature of 'message'
and I create the signature of 'message'
