rule check version 2.0.0
Scenario 'reflow': seal a delivery note for two participants
Given I have a 'string dictionary' named 'document'
and I have a 'base64 array' named 'public keys'
When I create the reflow identity of 'document'
and I aggregate the reflow public key from array 'public keys'
and I create the reflow seal
Then print the 'reflow seal'
