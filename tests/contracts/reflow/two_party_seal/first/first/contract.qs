rule check version 2.0.0
Scenario 'reflow': a participant signs the seal
Given I have the 'keys'
and I have a 'credentials'
and I have a 'issuer public key'
and I have a 'reflow seal'
When I create the reflow signature
and I prepare credentials for verification
and I verify the reflow signature credential
and I check the reflow signature fingerprint is new
and I add the reflow fingerprint to the reflow seal
and I add the reflow signature to the reflow seal
Then print the 'reflow seal'
and print the 'reflow signature'
