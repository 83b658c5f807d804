rule check version 2.0.0
Given I have a 'string dictionary' named 'notarr'
When I create the hashes of each object in 'notarr'
