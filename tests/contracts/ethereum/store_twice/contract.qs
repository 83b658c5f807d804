rule check version 2.0.0
Scenario 'ethereum': transaction data is written once
Given I have a 'gas price'
and I have a 'gas limit'
and I have a 'ethereum nonce'
and I have a 'ethereum address' named 'storage'
and I have a 'string' named 'message'
When I create the ethereum transaction to 'storage'
and I use the ethereum transaction to store 'message'
and I use the ethereum transaction to store 'message'
