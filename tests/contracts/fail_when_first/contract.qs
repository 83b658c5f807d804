When trace
