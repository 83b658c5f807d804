rule check version 2.0.0
Scenario 'ethereum': the EIP-155 example transaction verifies
Given I have a 'signed ethereum transaction'
and I have a 'ethereum public key'
When I verify the signed ethereum transaction from 'ethereum public key'
Then print the 'signed ethereum transaction'
