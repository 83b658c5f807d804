rule check version 2.0.0
Scenario 'ethereum': signing needs the key
Given I have a 'gas price'
and I have a 'gas limit'
and I have a 'ethereum nonce'
and I have a 'ethereum address' named 'receiver'
When I create the ethereum transaction to 'receiver'
and I create the signed ethereum transaction
