

# a contract
rule check version 2.0.0

# the statements
Given debug

when trace
THEN trace
