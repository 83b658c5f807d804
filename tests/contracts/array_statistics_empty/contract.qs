rule check version 2.0.0
Given I have a 'number array' named 'a'
When I create the average of elements in array 'a'
