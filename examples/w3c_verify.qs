# Bob checks Alice's credential (DATA: the output of w3c_sign.qs), then builds the issuer's request URL with two parameters.
rule check version 2.0.0
Scenario 'w3c': Bob verifies the credential
Scenario 'http': and asks its issuer about it
Given I have a 'verifiable credential' named 'my vc'
and I have a 'public key' from 'Alice'
When I verify the verifiable credential named 'my vc'
and I copy the 'issuer' in 'my vc' to 'issuer'
and I copy the 'id' in 'my vc' to 'credential'
and I copy the 'credentialSubject' in 'my vc' to 'subject'
and I copy the 'id' in 'subject' to 'holder'
and I create the url from 'issuer'
and I append 'credential' as http request to 'url'
and I append 'holder' as http request to 'url'
Then print the 'url'
