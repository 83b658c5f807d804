-- Start-up script of every run. The runtime library replaces it with the full
-- environment; until then it only marks the start-up as done.
QUILLON_STARTED = true
return true
