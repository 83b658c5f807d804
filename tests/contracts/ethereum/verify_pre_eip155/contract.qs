rule check version 2.0.0
Scenario 'ethereum': a v of 27 carries no chain id: refused
Given I have a 'signed ethereum transaction'
and I have a 'ethereum public key'
When I verify the signed ethereum transaction from 'ethereum public key'
Then print the 'signed ethereum transaction'
