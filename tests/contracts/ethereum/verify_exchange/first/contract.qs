rule check version 2.0.0
Scenario 'ethereum': sign for the next party
Given I have a 'gas price'
and I have a 'gas limit'
and I have a 'ethereum nonce'
and I have a 'ethereum value' named 'amount'
and I have a 'ethereum address' named 'receiver'
When I create the ethereum key
and I create the ethereum public key
and I create the ethereum address
and I create the ethereum transaction of 'amount' to 'receiver'
and I create the signed ethereum transaction for chain '5'
Then print the 'signed ethereum transaction'
and print the 'ethereum public key'
and print the 'ethereum address'
