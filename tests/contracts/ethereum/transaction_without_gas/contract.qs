rule check version 2.0.0
Scenario 'ethereum': a transaction needs its gas limit
Given I have a 'gas price'
and I have a 'ethereum nonce'
and I have a 'ethereum address' named 'receiver'
When I create the ethereum transaction to 'receiver'
