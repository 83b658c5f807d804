-- Shared checks of the Lua tests (kept on few lines: the test's own lines follow).
function check(cond, what) if not cond then error("check failed: " .. tostring(what), 2) end end
function check_eq(got, want, what) if got ~= want then error(string.format("%s: expected [%s], got [%s]", tostring(what), tostring(want), tostring(got)), 2) end end
function check_fails(fn, text, what) local ok, err = pcall(fn) if ok then error(tostring(what) .. ": did not fail", 2) end if text and not string.find(tostring(err), text, 1, true) then error(string.format("%s: error [%s] lacks [%s]", tostring(what), tostring(err), text), 2) end end
