rule check version 2.0.0
Scenario 'bitcoin': an unspent output of another key among the inputs
Given I am 'Alice'
and I have my 'keys'
and I have a 'testnet address' named 'recipient'
and I have a 'satoshi amount'
and I have a 'satoshi fee'
and I have a 'testnet unspent'
When I create the testnet transaction
and I sign the testnet transaction
and I create the testnet raw transaction
Then print the 'testnet raw transaction' as 'hex'
