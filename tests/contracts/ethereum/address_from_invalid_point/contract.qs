rule check version 2.0.0
Scenario 'ethereum': a public key off the curve is refused
Given I have a 'ethereum public key'
