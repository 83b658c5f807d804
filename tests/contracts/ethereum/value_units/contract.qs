rule check version 2.0.0
Scenario 'ethereum': amounts in ether, gwei and wei, written back in their unit
Given I have a 'ethereum value' named 'big amount'
and I have a 'gwei value' named 'tip'
and I have a 'wei value' named 'dust'
and I have a 'gas limit'
Then print the 'big amount'
and print the 'tip'
and print the 'dust'
and print the 'gas limit'
