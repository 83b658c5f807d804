rule check version 2.0.0
Given I have a 'string dictionary' named 'tx'
Given I have a 'string dictionary' named 'extra'
When I copy the 'to' in 'tx' to 'recipient'
When I copy contents of 'tx' named 'to' in 'extra'
When I copy contents of 'extra' in 'tx'
Then print 'recipient'
Then print 'extra'
Then print 'tx'
