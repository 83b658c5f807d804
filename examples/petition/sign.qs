# A holder of a credential signs the petition without showing who signs (KEYS: a holder's keys; DATA: the petition).
rule check version 2.0.0
Scenario 'petition': a holder signs the petition
Given I have the 'keys'
and I have a 'credentials'
and I have a 'issuer public key'
and I have a 'petition'
When I create the petition signature 'more bike lanes'
Then print the 'petition signature'
and print the 'petition'
