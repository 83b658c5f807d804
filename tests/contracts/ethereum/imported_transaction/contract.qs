rule check version 2.0.0
Scenario 'ethereum': a transaction read from DATA, signed, written back
Given I have a 'ethereum transaction'
and I have the 'keys'
When I create the signed ethereum transaction for chain '1'
and I create the ethereum public key
and I verify the signed ethereum transaction from 'ethereum public key'
Then print the 'ethereum transaction'
