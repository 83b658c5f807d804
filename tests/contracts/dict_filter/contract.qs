rule check version 2.0.0
Given I have a 'string dictionary' named 'record'
Given I have a 'string array' named 'fields'
When I filter 'fields' fields from 'record'
Then print 'record'
