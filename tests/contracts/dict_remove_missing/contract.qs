rule check version 2.0.0
Given I have a 'string dictionary' named 'tx'
Given I have a 'string' named 'memo'
When I remove the 'memo' from 'tx'
