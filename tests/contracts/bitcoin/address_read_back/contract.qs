rule check version 2.0.0
Scenario 'bitcoin': addresses of both networks and witness versions read and written back
Given I have a 'bitcoin address'
and I have a 'testnet address'
and I have a 'bitcoin address' named 'script_hash'
Then print the 'bitcoin address'
and print the 'testnet address'
and print the 'script hash'
