# A new day: renews the secret day key and derives today's ephemeral identifiers (15-minute epochs).
rule check version 2.0.0
Scenario 'dp3t': the identifiers a phone broadcasts today
Given I have a 'hex' named 'secret day key'
and I have a 'string' named 'broadcast key'
and I have a 'number' named 'epoch'
When I renew the secret day key to a new day
and I create the ephemeral ids for today
Then print the 'secret day key'
and print the 'ephemeral ids'
