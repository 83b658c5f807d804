# Alice, the agent who handled a product, creates its material passport: a seal of the product and her fingerprint with a credential proof (KEYS: reflow_alice_keys.json; DATA: reflow_product.json).
rule check version 2.0.0
Scenario 'reflow': a material passport for a batch of aluminium
Given I have the 'keys'
and I have a 'credentials'
and I have a 'issuer public key'
and I have a 'string dictionary' named 'product'
and I have a 'string' named 'agent'
When I create the reflow identity of 'agent'
and I create the material passport of 'product'
Then print the 'material passport'
and print the 'issuer public key'
and print the 'product' as 'string'
