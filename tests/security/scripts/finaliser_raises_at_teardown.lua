-- expect: boom at teardown
-- A finaliser that raises while the run is torn down must not end the process (it aborted
-- it): the error is logged and fails the run.
setmetatable({}, { __gc = function() error("boom at teardown") end })
