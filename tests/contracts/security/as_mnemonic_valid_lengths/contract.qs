rule check version 2.0.0
Given I have a 'hex' named 'sixteen'
and I have a 'hex' named 'twenty'
Then print the 'sixteen' as 'mnemonic'
and print the 'twenty' as 'mnemonic'
