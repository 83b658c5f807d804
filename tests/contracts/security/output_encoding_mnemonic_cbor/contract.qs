rule check version 2.0.0
rule output encoding mnemonic
Given I have a 'hex dictionary' named 'd'
When I create the cbor of 'd'
