rule check version 2.0.0
Scenario 'ethereum': a public key of 64 bytes is refused
Given I have a 'ethereum public key'
When I create the ethereum address
