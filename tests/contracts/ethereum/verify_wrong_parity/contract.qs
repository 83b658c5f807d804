rule check version 2.0.0
Scenario 'ethereum': v must carry the parity of the signature point
Given I have a 'signed ethereum transaction'
and I have a 'ethereum public key'
When I verify the signed ethereum transaction from 'ethereum public key'
Then print the 'signed ethereum transaction'
