rule check version 2.0.0
Scenario 'ethereum': a transaction without value, JSON integers that are exact
Given I have a 'gas price'
and I have a 'gas limit'
and I have a 'ethereum nonce'
and I have a 'ethereum address' named 'receiver'
When I create the ethereum transaction to 'receiver'
Then print the 'ethereum transaction'
