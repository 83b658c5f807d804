rule check version 2.0.0
Scenario 'reflow': seals of two documents do not add up
Given I have a 'reflow seal array' named 'seals'
When I aggregate the reflow seal array in 'seals'
and I verify the reflow seal is valid
Then print the 'reflow seal'
