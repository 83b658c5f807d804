rule check version 2.0.0
Scenario 'ethereum': a high s is refused (EIP-2)
Given I have a 'signed ethereum transaction'
and I have a 'ethereum public key'
When I verify the signed ethereum transaction from 'ethereum public key'
Then print the 'signed ethereum transaction'
