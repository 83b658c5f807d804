rule check version 2.0.0
Scenario 'petition': Paula tallies the petition
Given I am 'Paula'
and I have my 'keys'
and I have a 'petition'
When I create a petition tally
Then print the 'petition'
and print the 'petition tally'
