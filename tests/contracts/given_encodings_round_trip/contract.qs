rule check version 2.0.0
Given I have a 'hex' named 'h'
Given I have a 'base64' named 'b'
Given I have a 'url64' named 'u'
Given I have a 'base58' named 'n58'
Given I have a 'binary' named 'bi'
Given I have a 'string' named 's'
Given I have a 'mnemonic' named 'm'
Given I have a 'number' named 'n'
Given I have a 'number' named 'nt'
Given I have a 'number' named 'f'
Then print all data
