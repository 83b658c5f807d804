rule check version 2.0.0
rule output encoding string
Given nothing
When I create the new array
When I insert string 'a' in 'new_array'
When I write string 'b' in 'b'
When I insert 'b' in 'new_array'
When I create the length of 'new_array'
When I create the copy of element '2' in array 'new_array'
When I write string 'hello' in 'word'
When I create the size of 'word'
Then print 'new_array'
Then print 'length'
Then print 'copy'
Then print 'size'
