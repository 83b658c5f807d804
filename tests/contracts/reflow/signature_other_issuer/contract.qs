rule check version 2.0.0
Scenario 'reflow': Alice's signature checked against another issuer's key
Given I have the 'keys'
and I have a 'credentials'
and I have a 'issuer public key'
and I have a 'issuer public key' named 'verifiers'
and I have a 'reflow seal'
When I create the reflow signature
and I verify the reflow signature credential
Then print string 'accepted'
