rule check version 2.0.0
rule input encoding hex
Scenario 'secshare': two single shares of the split, its quorum
Given I have a 'single share array' named 'few shares'
When I compose the secret using 'few shares'
Then print the 'secret' as 'string'
