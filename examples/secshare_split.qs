# Splits a secret into 5 shares with quorum 3: any 3 of them recompose it, 2 tell nothing.
rule check version 2.0.0
Scenario 'secshare': split the vault code among five keepers
Given I have a 'string' named 'vault code'
When I create the secret shares of 'vault code' with '5' quorum '3'
Then print the 'secret shares'
