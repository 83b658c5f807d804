-- conf: verbose=3,color=1
check_eq(DEBUG, 3, "DEBUG from the configuration")
