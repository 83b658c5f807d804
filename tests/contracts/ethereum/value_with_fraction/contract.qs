rule check version 2.0.0
Scenario 'ethereum': ether amounts are whole numbers
Given I have a 'ethereum value' named 'amount'
