-- The sandboxed require: standard libraries by exact name, embedded scripts and
-- value-type modules ignoring case; anything else is not found.
check_eq(require("table"), table, "standard library")
check_eq(require("Table"), nil, "standard names match exactly")
check_eq(require("no_such_module"), nil, "unknown module")
check_eq(select("#", require({})), 0, "non-text name returns nothing")

-- Embedded scripts are found ignoring case and never cached: each require runs them again.
REQUIRED.marker = true  -- the start-up script makes REQUIRED afresh
check_eq(require("INIT"), true, "embedded script, any case")
check_eq(REQUIRED.marker, nil, "embedded script ran again")

-- A value-type module under the name as written, cached by its class name too.
local oct = require("OCTET")
check_eq(type(oct), "table", "value-type module")
check_eq(OCTET, oct, "global under the name as written")
check_eq(octet, oct, "class table global")
check_eq(require("octet"), oct, "cached under its class name")
check_eq(getmetatable(oct.new()).__name, "quillon.octet", "values carry the class metatable")
