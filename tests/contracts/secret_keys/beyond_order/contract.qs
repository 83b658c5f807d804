rule check version 2.0.0
Scenario 'ecdh': a secret key beyond the group order is refused, not reduced
Given I have a 'hex' named 'secret'
When I create the ecdh key with secret key 'secret'
and I create the ecdh public key
Then print the 'keys' as 'hex'
and print the 'ecdh public key' as 'hex'
