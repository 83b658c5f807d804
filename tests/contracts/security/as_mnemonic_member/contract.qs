rule check version 2.0.0
Given I have a 'hex dictionary' named 'sig'
Then print the 's' from 'sig' as 'mnemonic'
and print the 'r' from 'sig' as 'mnemonic'
