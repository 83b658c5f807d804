# The issuer checks Alice's request and blind-signs it (DATA: the output of credential_request.qs).
rule check version 2.0.0
Scenario 'credential': the issuer signs Alice's request
Given I am 'Issuer'
and I have my 'keys'
and I have a 'credential request'
When I create the credential signature
and I create the issuer public key
Then print the 'credential signature'
and print the 'issuer public key'
