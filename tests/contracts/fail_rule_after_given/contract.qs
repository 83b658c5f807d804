Given debug
rule check version 2.0.0
