rule check version 2.0.0
rule input format cbor
Given I have a 'string' named 'message'
Then print 'message'
