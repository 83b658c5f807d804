rule check version 2.0.0
Scenario 'ethereum': a destination must be 20 bytes
Given I have a 'gas price'
and I have a 'gas limit'
and I have a 'ethereum nonce'
and I have a 'hex' named 'receiver'
When I create the ethereum transaction to 'receiver'
