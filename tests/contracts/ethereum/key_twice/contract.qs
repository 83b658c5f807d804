rule check version 2.0.0
Scenario 'ethereum': one ethereum key only
Given nothing
When I create the ethereum key
and I create the ethereum key
