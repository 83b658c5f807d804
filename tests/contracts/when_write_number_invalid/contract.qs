rule check version 2.0.0
Given nothing
When I write number '12ab' in 'n'
