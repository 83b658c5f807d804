rule check version 2.0.0
rule set answer 42
