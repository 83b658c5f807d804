rule check version 2.0.0
Scenario 'credential': the issuer signs the request
Given I am 'Issuer'
and I have my 'keys'
and I have a 'credential request'
When I create the credential signature
Then print the 'credential signature'
