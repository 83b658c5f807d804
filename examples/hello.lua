print("hello from quillon")
