rule check version 2.0.0
Scenario 'credential': Alice holds a credential of two issuers
Given I am 'Alice'
and I have my 'keys'
and I have a 'credential signature' from 'Issuer1'
and I have a 'credential signature' from 'Issuer2'
and I have a 'issuer public key' from 'Issuer1'
and I have a 'issuer public key' from 'Issuer2'
When I create the credentials
and I aggregate the issuer public keys
and I create the credential proof
and I verify the credential proof
Then print the 'credential proof'
