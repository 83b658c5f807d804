# Alice signs a verifiable credential with the key in her keyring and publishes her public key with it.
rule check version 2.0.0
Scenario 'w3c': Alice signs a credential
Given I am 'Alice'
and I have my 'keys'
and I have a 'verifiable credential' named 'my vc'
When I create the ecdh public key
and I rename the 'ecdh public key' to 'public key'
and I sign the verifiable credential named 'my vc'
Then print the 'my vc'
and print my 'public key'
