rule check version 2.0.0
Scenario 'reflow': the product comes with its passport
Given I have a 'material passport'
and I have a 'issuer public key'
and I have a 'string dictionary' named 'product'
When I verify the material passport of 'product'
and I verify the material passport of 'material passport' is valid
Then print string 'valid'
