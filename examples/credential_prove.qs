# Alice proves she holds a credential of the issuer, without showing it (DATA: the output of credential_unblind.qs).
rule check version 2.0.0
Scenario 'credential': Alice shows a proof of her credential
Given I am 'Alice'
and I have my 'keys'
and I have a 'credentials'
and I have a 'issuer public key'
When I aggregate the issuer public keys
and I create the credential proof
Then print the 'credential proof'
and print the 'issuer public key'
