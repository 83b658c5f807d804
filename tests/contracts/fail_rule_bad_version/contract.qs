rule check version two
