rule check version 2.0.0
Given I have a 'hex' named 'x'
Then print the 'x' as 'mnemonic'
