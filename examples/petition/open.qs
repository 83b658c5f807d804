# Paula opens a petition: its identifier, her public point and four empty scores.
rule check version 2.0.0
Scenario 'petition': Paula opens a petition
Given I am 'Paula'
and I have my 'keys'
When I create the petition 'more bike lanes'
and I verify the new petition to be empty
Then print the 'petition'
