rule check version 2.0.0
Scenario 'credential': Alice makes her credential and a proof of it
Given I am 'Alice'
and I have my 'keys'
and I have a 'credential signature'
and I have a 'issuer public key' from 'Issuer'
When I create the credentials
and I aggregate the issuer public keys
and I create the credential proof
Then print the 'credential proof'
