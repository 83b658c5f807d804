rule check version 2.0.0
Scenario 'http': no host
Given I have a 'string' named 'address'
When I create the url from 'address'
Then print the 'url'
