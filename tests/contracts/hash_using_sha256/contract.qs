rule check version 2.0.0
rule set hash sha512
Given I have a 'string' named 'msg'
When I create the hash of 'msg' using 'sha256'
Then print the 'hash' as 'hex'
