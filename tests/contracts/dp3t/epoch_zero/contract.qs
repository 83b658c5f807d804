rule check version 2.0.0
Scenario 'dp3t': an epoch of no minutes
Given I have a 'hex' named 'secret day key'
and I have a 'string' named 'broadcast key'
and I have a 'number' named 'epoch'
When I create the ephemeral ids for today
Then print the 'ephemeral ids'
