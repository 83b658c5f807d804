rule check version 2.0.0
rule output encoding hex
Scenario 'dp3t': one epoch a day, renewed key
Given I have a 'hex' named 'secret day key'
and I have a 'string' named 'broadcast key'
and I have a 'number' named 'epoch'
When I renew the secret day key to a new day
and I create the ephemeral ids for today
Then print the 'ephemeral ids'
and print the 'secret day key'
