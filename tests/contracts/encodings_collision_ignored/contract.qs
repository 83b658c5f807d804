rule check version 2.0.0
rule collision ignore
Given debug
