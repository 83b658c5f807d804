rule check version 2.0.0
Scenario 'reflow': one seal from the seals Alice and Bob made of one document
Given I have a 'reflow seal array' named 'seals'
When I aggregate the reflow seal array in 'seals'
and I verify the reflow seal is valid
Then print the 'reflow seal'
