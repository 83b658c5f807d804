Given nothing
When I write string 'hello' in 'greeting'
Then print the 'greeting'
