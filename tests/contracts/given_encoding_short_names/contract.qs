rule check version 2.0.0
Given I have a 'b64' named 'b'
Given I have a 'u64' named 'u'
Given I have a 'b58' named 'n58'
Given I have a 'bin' named 'bi'
Given I have a 'str' named 's'
Given I have a 'num' named 'nt'
Then print data as 'hex'
