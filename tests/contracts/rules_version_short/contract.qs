rule check version 2.0
Given debug
