rule check version 2.0.0
rule output encoding hex
Given I have a 'base64' named 'b'
Then print the 'b' as 'unlisted'
