# Paula decrypts the sum of the signatures with a proof anyone can check, and counts them (DATA: the output of add.qs).
rule check version 2.0.0
Scenario 'petition': Paula counts the signatures
Given I am 'Paula'
and I have my 'keys'
and I have a 'petition'
When I create a petition tally
and I count the petition results
Then print the 'petition tally'
and print the 'petition results'
