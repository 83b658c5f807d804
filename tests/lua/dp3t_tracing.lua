-- Proximity tracing contracts, run in this machine: day keys renewed by
-- SHA-256, a day's identifiers for each epoch length, and infected keys
-- matched against identifiers heard, in order and once per match.

local HEADER = "rule check version 2.0.0\nrule input encoding hex\nrule output encoding hex\n"
  .. "Scenario 'dp3t': tracing\n"

-- One contract run: (true, printed JSON) or (false, the trace).
local function run(text, data)
  local ok, _, out = run_contract(HEADER .. text, JSON.encode(data), KEYS)
  if not ok then return false, table.concat(QUILL.traceback, "\n") end
  return true, JSON.decode(out)
end

local function output(text, data)
  local ok, res = run(text, data)
  check(ok, "run failed: " .. tostring(res))
  return res
end

local function failure(text, data, message)
  local ok, trace = run(text, data)
  check(not ok, "run should fail: " .. text)
  check(string.find(trace, message, 1, true), "trace lacks [" .. message .. "]: " .. trace)
end

local ZERO_KEY = string.rep("00", 32)
local BROADCAST = "62726f616463617374206b6579" -- "broadcast key"

local GIVEN_DAY = "Given I have a 'hex' named 'secret day key'\n"
  .. "and I have a 'hex' named 'broadcast key'\nand I have a 'number' named 'epoch'\n"

local function ids_of(key, epoch)
  local res = output(GIVEN_DAY .. "When I create the ephemeral ids for today\n"
                     .. "Then print the 'ephemeral ids'\n",
                     { secret_day_key = key, broadcast_key = BROADCAST, epoch = epoch })
  return res.ephemeral_ids
end

-- Renewal is SHA-256, applied again on each new day.
local renewed = output(GIVEN_DAY .. "When I renew the secret day key to a new day\n"
                       .. "and I renew the secret day key to a new day\n"
                       .. "Then print the 'secret day key'\n",
                       { secret_day_key = ZERO_KEY, broadcast_key = BROADCAST, epoch = 15 })
check_eq(renewed.secret_day_key, "2b32db6c2c0a6235fb1397e8225ea85e0f0e6e8c7b126d0016ccbde0e667151e",
         "renewed twice")

-- A day of E-minute epochs has floor(1440 / E) + 1 identifiers of 16 bytes.
local day = ids_of(ZERO_KEY, 15)
check_eq(day[1], "eb0958c011492732c59e3ed2a5eef01d", "identifier 0")
check_eq(day[2], "0a61d3d58d430c4d3d9ef809598f55b2", "identifier 1")
for _, case in ipairs({ { 15, 97 }, { 1440, 2 }, { 7.5, 193 }, { 7, 206 }, { 1, 1441 }, { 1439.5, 2 },
                        { 0.5, 2881 } }) do
  local ids = ids_of(ZERO_KEY, case[1])
  check_eq(#ids, case[2], "identifiers for epoch " .. case[1])
  check_eq(ids[1], day[1], "same first identifier for epoch " .. case[1])
  for i, id in ipairs(ids) do check_eq(#id, 32, "identifier " .. i .. " has 16 bytes") end
end
for _, epoch in ipairs({ 0, -15, 1441, -0.5, 0.01, 1e-30 }) do
  failure(GIVEN_DAY .. "When I create the ephemeral ids for today\n",
          { secret_day_key = ZERO_KEY, broadcast_key = BROADCAST, epoch = epoch },
          "Invalid epoch length: " .. tostring(epoch))
end

-- Tracing: for each infected key in order, for each of its identifiers in
-- order, the key once per time that identifier was heard.
local K1, K2, K3 = ZERO_KEY, string.rep("11", 32), string.rep("22", 32)
local ids1, ids2 = ids_of(K1, 15), ids_of(K2, 15)
local GIVEN_TRACE = "Given I have a 'hex array' named 'list of infected'\n"
  .. "and I have a 'hex array' named 'ephemeral ids'\n"
  .. "and I have a 'hex' named 'broadcast key'\nand I have a 'number' named 'epoch'\n"
local TRACE = GIVEN_TRACE .. "When I create the proximity tracing of infected ids\n"
  .. "Then print the 'proximity tracing'\n"
local function traced(infected, heard, epoch)
  return output(TRACE, { list_of_infected = infected, ephemeral_ids = heard,
                         broadcast_key = BROADCAST, epoch = epoch or 15 }).proximity_tracing
end

local whole_day = traced({ K3, K1 }, ids1)
check_eq(#whole_day, 97, "a whole day heard: once per identifier")
for i = 1, 97 do check_eq(whole_day[i], K1, "match " .. i) end

local heard = { ids1[4], string.rep("ab", 16), ids1[4], ids2[51], ids1[1] }
local found = traced({ K2, K3, K1 }, heard)
check_eq(table.concat(found, " "), table.concat({ K2, K1, K1, K1 }, " "), "order and multiplicity")
check_eq(#traced({ K2, K3 }, { ids1[4], ids1[97] }), 0, "nothing heard from these keys")
check_eq(#traced({ K1 }, { day[97] }, 1440), 0, "an identifier of another epoch length")

-- Requirements, with their messages.
local requirements = {
  { "When I renew the secret day key to a new day\n", { epoch = 15 }, "Secret day key not found" },
  { "When I create the ephemeral ids for today\n", { secret_day_key = K1, epoch = 15 },
    "Broadcast key not found" },
  { "When I create the ephemeral ids for today\n", { secret_day_key = K1, broadcast_key = BROADCAST },
    "Epoch length (minutes) not found" },
  { "When I create the proximity tracing of infected ids\n",
    { list_of_infected = { K1 }, ephemeral_ids = ids1, broadcast_key = BROADCAST }, "Number of moments not found" },
  { "When I create the proximity tracing of infected ids\n",
    { ephemeral_ids = ids1, broadcast_key = BROADCAST, epoch = 15 }, "List of infected not found" },
  { "When I create the proximity tracing of infected ids\n",
    { list_of_infected = { K1 }, broadcast_key = BROADCAST, epoch = 15 }, "List of ephemeral ids not found" },
  { "When I create the proximity tracing of infected ids\n",
    { list_of_infected = { K1 }, ephemeral_ids = ids1, epoch = 15 }, "Broadcast key not found" },
  { "When I create the proximity tracing of infected ids\n",
    { list_of_infected = { K1 }, ephemeral_ids = ids1, broadcast_key = BROADCAST, epoch = 0 },
    "Invalid epoch length: 0" },
}
for _, case in ipairs(requirements) do
  local given = {}
  for name, value in pairs(case[2]) do
    local definition = type(value) == "table" and "hex array" or type(value) == "number" and "number" or "hex"
    given[#given + 1] = "and I have a '" .. definition .. "' named '" .. name .. "'\n"
  end
  table.sort(given)
  given[1] = given[1]:gsub("^and", "Given")
  failure(table.concat(given) .. case[1], case[2], case[3])
end
