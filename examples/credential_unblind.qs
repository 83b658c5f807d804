# Alice turns the issuer's blind signature into her credential (DATA: the output of credential_sign.qs).
rule check version 2.0.0
Scenario 'credential': Alice makes her credential
Given I am 'Alice'
and I have my 'keys'
and I have a 'credential signature'
and I have a 'issuer public key'
When I create the credentials
Then print the 'credentials'
and print the 'issuer public key'
