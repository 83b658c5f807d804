rule check version 2.0.0
Scenario 'ethereum': one transaction at a time
Given I have a 'gas price'
and I have a 'gas limit'
and I have a 'ethereum nonce'
and I have a 'ethereum address' named 'receiver'
When I create the ethereum transaction to 'receiver'
and I create the ethereum transaction to 'receiver'
