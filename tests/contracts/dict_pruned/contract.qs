rule check version 2.0.0
Given I have a 'string dictionary' named 'd'
When I create the pruned dictionary of 'd'
Then print 'pruned_dictionary'
