rule check version 2.0.0
Given nothing
When I write number '0x100000000' in 'big'
