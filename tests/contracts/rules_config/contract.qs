rule check version 2.0.0
rule set hash SHA512
rule set answer 12
rule output encoding hex
rule input encoding url64
rule collision ignore
Given config
