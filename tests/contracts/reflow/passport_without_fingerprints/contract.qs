rule check version 2.0.0
Scenario 'reflow': a passport with no fingerprints
Given I have a 'material passport'
and I have a 'issuer public key'
When I verify the material passport of 'material passport' is valid
Then print string 'valid'
