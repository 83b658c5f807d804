# The issuer of credentials creates its issuer key and prints it with its public key.
rule check version 2.0.0
Scenario 'credential': the issuer creates its keys
Given I am 'Issuer'
When I create the issuer key
and I create the issuer public key
Then print my 'keys'
and print the 'issuer public key'
