rule check version 2.0.0
Scenario 'http': a request with an injected parameter, escaped
Given I have a 'string' named 'address'
and I have a 'string' named 'token'
and I have a 'string' named 'user'
When I create the url from 'address'
and I append 'token' as http request to 'url'
and I append 'user' as http request to 'url'
Then print the 'url'
