rule check version 2.0.0
Scenario 'reflow': Alice makes the passport of a product
Given I have the 'keys'
and I have a 'credentials'
and I have a 'issuer public key'
and I have a 'string dictionary' named 'product'
and I have a 'string' named 'agent'
When I create the reflow identity of 'agent'
and I create the material passport of 'product'
Then print the 'material passport'
and print the 'issuer public key'
