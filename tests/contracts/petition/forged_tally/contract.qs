rule check version 2.0.0
Scenario 'petition': anyone counts the signatures
Given I have a 'petition'
and I have a 'petition tally'
When I count the petition results
Then print the 'petition results'
