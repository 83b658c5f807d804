-- Debug statements, usable in every section: they change nothing and print
-- on the error output. Only "debug" and "codec" show values; "schema" shows
-- names and nesting alone.

local function dump(v, options)
  warn(INSPECT.inspect(v, options))
end

local STATEMENTS = {
  backtrace = function() debug_traceback() end,
  trace = function() debug_traceback() end,
  debug = function() QUILL.debug() end,
  schema = function() dump({ SCHEMA = QUILL.heap() }, { schema = true }) end,
  codec = function() dump({ CODEC = QUILL.CODEC }) end,
  config = function() dump(CONF) end,
}

for _, pattern in ipairs({ "backtrace", "trace", "debug", "schema", "codec", "config" }) do
  local fn = STATEMENTS[pattern]
  Given(pattern, fn)
  When(pattern, fn)
  Then(pattern, fn)
end

return true
