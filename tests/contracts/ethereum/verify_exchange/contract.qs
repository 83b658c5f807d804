rule check version 2.0.0
Scenario 'ethereum': a party signs, the next checks the signature with the sender's public key
Given I have a 'signed ethereum transaction'
and I have a 'ethereum public key'
and I have a 'ethereum address'
When I verify the signed ethereum transaction from 'ethereum public key'
Then print the 'ethereum address'
