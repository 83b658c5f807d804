rule check version 2.0.0
Given nothing
When I randomize the 'nope' array
