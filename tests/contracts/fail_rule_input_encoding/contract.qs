rule check version 2.0.0
rule input encoding klingon
