rule check version 2.0.0
rule input encoding hex
Scenario 'secshare': the same share given twice
Given I have a 'secret shares'
When I compose the secret using 'secret shares'
