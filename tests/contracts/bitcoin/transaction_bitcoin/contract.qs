rule check version 2.0.0
Scenario 'bitcoin': the main network, to a named recipient
Given I am 'Alice'
and I have my 'keys'
and I have a 'bitcoin address' named 'payee'
and I have a 'satoshi amount'
and I have a 'satoshi fee'
and I have a 'bitcoin unspent'
When I create the bitcoin transaction to 'payee'
and I sign the bitcoin transaction
and I create the bitcoin raw transaction
Then print the 'bitcoin raw transaction' as 'hex'
