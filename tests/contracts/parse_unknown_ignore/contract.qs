rule check version 2.0.0
rule unknown ignore
Given I have a 'string' frobnicated 'x'
When I frobnicate 'x'
Then trace
