rule check version 2.0.0
Scenario 'reflow': the identity of two documents, listed in either order
Given I have a 'string array' named 'forward'
and I have a 'string array' named 'backward'
and I have a 'string dictionary' named 'named'
When I create the reflow identity of objects in 'forward'
and I rename the 'reflow identity' to 'first'
and I create the reflow identity of objects in 'backward'
and I rename the 'reflow identity' to 'second'
and I create the reflow identity of objects in 'named'
If I verify 'first' is equal to 'second'
and I verify 'first' is equal to 'reflow identity'
Then print the 'reflow identity'
EndIf
