rule check version 2.0.0
rule input encoding hex
rule output encoding url64
Given I have the 'keys'
Then print the keys
