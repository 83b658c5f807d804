-- expect: boom from a class finaliser
-- A value type's finaliser replaced by the script runs protected at teardown like any script
-- finaliser: its error is logged and fails the run.
getmetatable(O.new()).__gc = function() error("boom from a class finaliser") end
