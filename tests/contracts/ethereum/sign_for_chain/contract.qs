rule check version 2.0.0
Scenario 'ethereum': a chain id beyond single precision is exact
Given I have a 'gas price'
and I have a 'gas limit'
and I have a 'ethereum nonce'
and I have a 'ethereum value' named 'amount'
and I have a 'ethereum address' named 'receiver'
and I have the 'keys'
When I create the ethereum transaction of 'amount' to 'receiver'
and I create the signed ethereum transaction for chain '1313161554'
Then print the 'signed ethereum transaction'
and print the 'ethereum transaction'
