rule check version 2.0.0
Given I have a 'hex' named 'h'
When I create the random dictionary with '1' random objects from 'h'
