rule check version 2.0.0
Given debug
Given I have debug
When trace
Then backtrace
And codec
When schema
Then config
