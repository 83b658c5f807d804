rule check version 2.0.0
Scenario 'ecdh': no key to derive from
Given nothing
When I create the ecdh public key
