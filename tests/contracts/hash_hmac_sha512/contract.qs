rule check version 2.0.0
rule output encoding hex

rule set hash sha512
Given I have a 'string' named 'fox'
Given I have a 'string' named 'key'
When I create the HMAC of 'fox' with key 'key'
Then print the 'HMAC'
