# Alice asks for a credential: a request that commits to her credential key without showing it.
rule check version 2.0.0
Scenario 'credential': Alice asks for a credential
Given I am 'Alice'
and I have my 'keys'
When I create the credential request
Then print the 'credential request'
