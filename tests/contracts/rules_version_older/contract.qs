rule check version 1.0.0
Given debug
