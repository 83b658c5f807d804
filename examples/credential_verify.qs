# Bob checks Alice's credential proof with the issuer's public key (DATA: the output of credential_prove.qs).
rule check version 2.0.0
Scenario 'credential': Bob checks the proof
Given I have a 'credential proof'
and I have a 'issuer public key'
When I aggregate the issuer public keys
and I verify the credential proof
Then print string 'valid'
