# A fresh Ethereum key sends 1 ether on chain 11155111: its address, the signed transaction in hex, checked with its public key.
rule check version 2.0.0
Scenario 'ethereum': sign a transfer of one ether
Given I have a 'gas price'
and I have a 'gas limit'
and I have a 'ethereum nonce'
and I have a 'ethereum value' named 'amount'
and I have a 'ethereum address' named 'receiver'
When I create the ethereum key
and I create the ethereum public key
and I create the ethereum address
and I create the ethereum transaction of 'amount' to 'receiver'
and I create the signed ethereum transaction for chain '11155111'
and I verify the signed ethereum transaction from 'ethereum public key'
Then print the 'ethereum address'
and print the 'signed ethereum transaction'
