-- Shared checks of the Lua tests and an in-process contract runner (kept on few lines: the
-- test's own lines follow).
function check(cond, what) if not cond then error("check failed: " .. tostring(what), 2) end end
function check_eq(got, want, what) if got ~= want then error(string.format("%s: expected [%s], got [%s]", tostring(what), tostring(want), tostring(got)), 2) end end
function check_fails(fn, text, what) local ok, err = pcall(fn) if ok then error(tostring(what) .. ": did not fail", 2) end if text and not string.find(tostring(err), text, 1, true) then error(string.format("%s: error [%s] lacks [%s]", tostring(what), tostring(err), text), 2) end end
function run_contract(text, data, keys) DATA, KEYS = data, keys local printed, saved_print = {}, print print = function(s) printed[#printed + 1] = s end QUILL:begin() local ok, err = pcall(function() QUILL:parse(text) QUILL:run() end) print = saved_print exitcode(1) return ok, err, table.concat(printed, "\n") end
function bytes_of_hex(h) return (h:gsub("%x%x", function(x) return string.char(tonumber(x, 16)) end)) end
function hex_of_bytes(s) return (s:gsub(".", function(c) return string.format("%02x", c:byte()) end)) end
function same_value(a, b) if type(a) ~= type(b) then return false end if type(a) == "number" then if a ~= a then return b ~= b end return a == b and math.type(a) == math.type(b) end if type(a) ~= "table" then return a == b end for k, v in pairs(a) do if not same_value(v, b[k]) then return false end end for k in pairs(b) do if a[k] == nil then return false end end return true end
