rule check version 2.0.0
Scenario 'ethereum': an address needs a key
Given nothing
When I create the ethereum address
