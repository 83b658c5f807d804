rule check version 2.0.0
Scenario 'ethereum': a fresh key signs a stored text, and the signature is checked
Given I have a 'gas price'
and I have a 'gas limit'
and I have a 'ethereum nonce'
and I have a 'ethereum address' named 'storage'
and I have a 'string' named 'message'
When I create the ethereum key
and I create the ethereum public key
and I create the ethereum transaction to 'storage'
and I use the ethereum transaction to store 'message'
and I create the signed ethereum transaction for chain '11155111'
and I verify the signed ethereum transaction from 'ethereum public key'
Then print the 'signed ethereum transaction'
