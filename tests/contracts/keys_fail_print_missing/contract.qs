rule check version 2.0.0
Given nothing
Then print the keys
