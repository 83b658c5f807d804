-- The sandboxed require: standard libraries by exact name, embedded scripts and
-- value-type modules ignoring case; anything else is not found.
check_eq(require("table"), table, "standard library")
check_eq(require("Table"), nil, "standard names match exactly")
check_eq(require("no_such_module"), nil, "unknown module")
check_eq(select("#", require({})), 0, "non-text name returns nothing")

-- Embedded scripts are found ignoring case and never cached: each require runs them again.
check_eq(debug.getregistry()._LOADED.init, nil, "the start-up script is not cached")
REQUIRED.marker = true  -- the start-up script makes REQUIRED afresh
check_eq(require("INIT"), true, "embedded script, any case")
check_eq(REQUIRED.marker, nil, "embedded script ran again")

-- A value-type module under the name as written, cached by its class name too.
local oct = require("OCTET")
check_eq(type(oct), "table", "value-type module")
check_eq(OCTET, oct, "global under the name as written")
check_eq(octet, oct, "class table global")
check_eq(require("octet"), oct, "cached under its class name")
check(debug.getregistry()["quillon.octet"] ~= nil, "class metatable registered")

-- A global in the way of a class is a conflict (the start-up script has opened every
-- class, so the cached module is dropped first).
debug.getregistry()._LOADED.ecp = nil
ecp = 1
check_fails(function() require("ecp") end, "name conflict for module 'ecp'", "class path blocked")
