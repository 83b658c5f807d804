rule check version 2.0.0
rule output encoding hex

Given I have a 'hex' named 'h'
If I verify 'h' is equal to 'h'
When I create the random object of '2' bytes
When I create the random object of '2' bytes
Then print string 'skipped'
EndIf
Then print the 'random object'
