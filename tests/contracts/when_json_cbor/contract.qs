rule check version 2.0.0
Given I have a 'string dictionary' named 'd'
When I create the json of 'd'
When I create the cbor of 'd'
Then print 'json' as 'string'
Then print 'cbor' as 'hex'
