rule check version 2.0.0
Scenario 'w3c': a changed member breaks the proof
Given I have a 'verifiable credential' named 'my vc'
and I have a 'public key' from 'Alice'
When I verify the verifiable credential named 'my vc'
Then print the 'my vc'
