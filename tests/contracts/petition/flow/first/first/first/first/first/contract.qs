rule check version 2.0.0
Scenario 'petition': Paula opens the petition
Given I am 'Paula'
and I have my 'keys'
When I create the petition 'town square'
and I verify the new petition to be empty
Then print the 'petition'
