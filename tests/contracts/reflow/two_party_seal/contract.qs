rule check version 2.0.0
Scenario 'reflow': the seal carries both signatures
Given I have a 'reflow seal'
When I verify the reflow seal is valid
Then print string 'valid'
