Given debug
When trace
