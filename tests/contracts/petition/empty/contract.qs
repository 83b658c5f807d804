rule check version 2.0.0
Scenario 'petition': Paula opens a petition and counts it at once
Given I am 'Paula'
and I have my 'keys'
When I create the petition 'my petition'
and I verify the new petition to be empty
and I create a petition tally
and I count the petition results
Then print the 'petition tally'
and print the 'petition'
