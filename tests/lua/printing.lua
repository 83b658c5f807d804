-- Printing goes through the global tostring; quill_fatal raises its last argument unchanged.
local saved = tostring
tostring = function() return {} end
local ok, err = pcall(print, "x")
tostring = saved
check(not ok, "print fails when tostring returns no string")
check(string.find(err, "'tostring' must return a string to 'print'", 1, true), "tostring message")
check_fails(function() quill_fatal("first", "last") end, "last", "quill_fatal raises its last argument")
ok, err = pcall(quill_fatal, {code = 7})
check(not ok and type(err) == "table" and err.code == 7, "quill_fatal raises the value unchanged")
ok, err = pcall(quill_fatal, "plain")
check_eq(err, "plain", "no position is prepended")
