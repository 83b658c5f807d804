rule check version 2.0.0
Scenario 'ethereum': a value must be an amount read with a unit
Given I have a 'gas price'
and I have a 'gas limit'
and I have a 'ethereum nonce'
and I have a 'number' named 'amount'
and I have a 'ethereum address' named 'receiver'
When I create the ethereum transaction of 'amount' to 'receiver'
