rule check version 2.0.0
Given I have a 'number dictionary' named 'tx'
When I create the copy of 'fee' from 'tx'
