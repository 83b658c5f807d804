# A phone checks the published day keys of infected people against the identifiers it has heard.
rule check version 2.0.0
Scenario 'dp3t': was I near someone infected?
Given I have a 'hex array' named 'list of infected'
and I have a 'base64 array' named 'ephemeral ids'
and I have a 'string' named 'broadcast key'
and I have a 'number' named 'epoch'
When I create the proximity tracing of infected ids
Then print the 'proximity tracing'
