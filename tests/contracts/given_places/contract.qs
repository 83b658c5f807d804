rule check version 2.0.0
rule collision ignore
Given my name is in a 'string' named 'username'
Given I have my 'keys'
Given I have my 'string' named 'nick'
Given I have my 'number' named 'age'
Given I have a 'hex' named 'salt' in 'settings'
Given I have a 'base64' from 'Bob'
Given I have a 'base64' from 'Carol'
Given I have a 'base64' named by 'which'
Given I have a 'hex' named by 'where' in 'settings'
Given I have a 'string' named 'my secret'
Given I have a valid 'string'
Given the 'hex' is valid
Given my 'keys' is valid
Then print my data
