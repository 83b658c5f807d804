rule check version 2.0.0
Given I have the 'keys'
