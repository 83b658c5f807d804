rule check version 2.0.0
Scenario 'ethereum': an amount of 2^256 wei or more is refused, not reduced
Given I have a 'ethereum value' named 'amount'
