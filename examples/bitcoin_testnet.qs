# A testnet key and its address pay from a list of unspent outputs: amount and fee to the recipient, the rest back as change; the signed raw transaction is printed in hex.
rule check version 2.0.0
Scenario 'bitcoin': pay a testnet address
Given I am 'Alice'
and I have a 'testnet address' named 'recipient'
and I have a 'satoshi amount'
and I have a 'satoshi fee'
and I have a 'testnet unspent'
When I create the testnet key
and I create the testnet address
and I copy 'testnet address' to 'sender'
and I create the testnet transaction
and I sign the testnet transaction
and I create the testnet raw transaction
Then print my 'keys'
and print the 'testnet address'
and print the 'testnet raw transaction' as 'hex'
