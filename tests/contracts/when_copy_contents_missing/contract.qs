rule check version 2.0.0
Given I have a 'string dictionary' named 'tx'
When I copy the 'to' in 'tx' to 'recipient'
When I copy contents of 'tx' named 'to' in 'extra'
Then print 'recipient'
Then print 'extra'
