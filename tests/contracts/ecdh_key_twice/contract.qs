rule check version 2.0.0
Scenario 'ecdh': one ecdh key only
Given nothing
When I create the ecdh key
and I create the ecdh key
