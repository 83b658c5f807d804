-- conf: verbose=1
-- Below verbosity 2 the heap guard is off.
check_eq(DEBUG, 1, "verbosity from the configuration")
check_eq(CONF.heapguard, false, "no heap guard at verbosity 1")
