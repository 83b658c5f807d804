rule check version 2.0.0
Given I have a 'string' named 'text'
When I create the number from 'text'
