rule check version 2.0.0
rule input encoding hex
Scenario 'secshare': every share of the split, more than the quorum
Given I have a 'secret shares'
When I compose the secret using 'secret shares'
Then print the 'secret' as 'string'
