rule check version 2.0.0
Scenario 'nosuch': does not exist
Given debug
