rule check version 2.0.0
Given I have a 'number dictionary' named 'd'
When I create the cbor of 'd'
Then print the 'cbor' as 'hex'
