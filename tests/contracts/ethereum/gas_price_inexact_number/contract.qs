rule check version 2.0.0
Scenario 'ethereum': a JSON number beyond 32 bits is rounded by the reader: refused
Given I have a 'gas price'
