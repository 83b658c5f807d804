rule check version 2.0.0
Scenario 'ethereum': an ether amount is held in wei
Given I have a 'gas price'
and I have a 'gas limit'
and I have a 'ethereum nonce'
and I have a 'gwei value' named 'amount'
and I have a 'ethereum address' named 'receiver'
When I create the ethereum transaction of 'amount' to 'receiver'
Then print the 'ethereum transaction'
