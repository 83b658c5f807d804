rule check version 2.0.0
rule output encoding string
Given nothing
When I create the new dictionary
When I write string 'v' in 'k'
When I move 'k' in 'new_dictionary'
When I create the new dictionary named 'other'
Then print 'new_dictionary'
Then print 'other'
