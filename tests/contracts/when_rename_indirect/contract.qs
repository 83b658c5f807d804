rule check version 2.0.0
Given I have a 'hex' named 'x'
Given I have a 'string' named 'from'
Given I have a 'string' named 'to'
When I rename the object named by 'from' to named by 'to'
When I rename the 'y' to 'z'
When I copy the 'z' to 'w'
When I remove 'z'
When 'z' is not found
Then print 'w'
