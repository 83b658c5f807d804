# Recomposes the secret from three of the five shares made by secshare_split.qs.
rule check version 2.0.0
Scenario 'secshare': three keepers put the vault code back together
Given I have a 'secret shares'
When I compose the secret using 'secret shares'
Then print the 'secret' as 'string'
