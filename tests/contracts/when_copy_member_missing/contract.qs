rule check version 2.0.0
Given I have a 'string dictionary' named 'tx'
When I copy the 'amount' in 'tx' to 'a'
