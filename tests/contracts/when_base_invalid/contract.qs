rule check version 2.0.0
Given nothing
When I set 'x' to '10' base '37'
