rule check version 2.0.0
Given I have a valid 'keys'
Then print the keys
