rule check version 2.0.0
Scenario 'ethereum': a mixed-case address must carry its checksum
Given I have a 'ethereum address' named 'receiver'
