rule check version 2.0.0
Scenario 'secshare': a secret equal to the prime would come back as zero
Given I have a 'hex' named 'secret'
When I create the secret shares of 'secret' with '5' quorum '3'
