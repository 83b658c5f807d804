-- expect: attempt to call a nil value (field 'getregistry')
-- require("debug") gives the same restricted table: no way to the registry.
local d = require("debug")
local registry = d.getregistry()
registry["quillon.big"].__index = registry["quillon.octet"]
