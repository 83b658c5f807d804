-- expect: attempt to call a nil value (field 'sethook')
-- A hook would see the locals of the runtime's own functions.
debug.sethook(function() debug.getlocal(2, 1) end, "c")
