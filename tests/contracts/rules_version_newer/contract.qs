rule check version 3
Given debug
