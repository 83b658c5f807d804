-- Proximity tracing statements: a secret day key renewed by hashing, the
-- day's ephemeral identifiers derived from it, and the day keys published
-- for infected people checked against the identifiers a device has heard.
--
-- A day of E-minute epochs yields the identifiers 0 to floor(1440 / E), one
-- more than the number of epochs (97 for 15 minutes): devices and the lists
-- they store rely on that last one, so it stays.

local lua_type = luatype or type
local floor = math.floor

SHA256 = HASH.new("sha256")

local MINUTES_PER_DAY = 1440
local ZERO_BLOCK = O.zero(16)

local free = QUILL.free

-- The epoch divides the day: zero or below, or more than a day, gives no
-- identifiers at all, and below a second so many that the run would never
-- end.
local MIN_EPOCH = 1 / 60

local function valid_epoch(epoch)
  return QUILL.assert(epoch >= MIN_EPOCH and epoch <= MINUTES_PER_DAY,
                      "Invalid epoch length: " .. tostring(epoch)
                      .. " (must be at least one second and at most 1440 minutes)")
end

-- The counter blocks 0 to floor(1440 / epoch), one for each identifier of a
-- day.
local function counter_blocks(epoch)
  local blocks = {}
  for i = 0, floor(MINUTES_PER_DAY / epoch) do blocks[i + 1] = O.from_number(i) end
  return blocks
end

-- The identifiers of one day key, in order: identifier i is AES-256 of the
-- counter block i under HMAC-SHA-256(day key, broadcast key).
local function ephemeral_ids(day_key, broadcast_key, blocks)
  local prf = SHA256:hmac(day_key, broadcast_key)
  local ids = {}
  for i, block in ipairs(blocks) do ids[i] = AES.ctr(prf, ZERO_BLOCK, block) end
  return ids
end

-- How many times each identifier was heard, by its bytes.
local function heard_counts(heard)
  local counts = {}
  for _, id in ipairs(heard) do
    if type(id) == "quillon.octet" then
      local key = id:str()
      counts[key] = (counts[key] or 0) + 1
    end
  end
  return counts
end

When("renew the secret day key to a new day", function()
  local day_key = ACK.secret_day_key
  if not QUILL.assert(day_key, "Secret day key not found") then return end
  local renewed = SHA256:process(day_key)
  if not QUILL.assert(renewed, "Error renewing secret day key (SHA256)") then return end
  ACK.secret_day_key = renewed
end)

When("create the ephemeral ids for today", function()
  local day_key, broadcast_key, epoch = ACK.secret_day_key, ACK.broadcast_key, ACK.epoch
  if not QUILL.assert(day_key, "Secret day key not found") then return end
  if not QUILL.assert(broadcast_key, "Broadcast key not found") then return end
  if not QUILL.assert(lua_type(epoch) == "number", "Epoch length (minutes) not found") then return end
  if not valid_epoch(epoch) or not free("ephemeral ids") then return end
  ACK.ephemeral_ids = ephemeral_ids(day_key, broadcast_key, counter_blocks(epoch))
  new_codec("ephemeral ids", { quilltype = "array" })
end)

-- Every infected key once for each of its identifiers heard, as often as it
-- was heard: one pass over the heard identifiers, one over each key's own.
When("create the proximity tracing of infected ids", function()
  local epoch, infected, heard = ACK.epoch, ACK.list_of_infected, ACK.ephemeral_ids
  local broadcast_key = ACK.broadcast_key
  if not QUILL.assert(lua_type(epoch) == "number", "Number of moments not found") then return end
  if not QUILL.assert(lua_type(infected) == "table", "List of infected not found") then return end
  if not QUILL.assert(lua_type(heard) == "table", "List of ephemeral ids not found") then return end
  if not QUILL.assert(broadcast_key, "Broadcast key not found") then return end
  if not valid_epoch(epoch) or not free("proximity tracing") then return end
  local counts, blocks, found = heard_counts(heard), counter_blocks(epoch), {}
  for _, day_key in ipairs(infected) do
    for _, id in ipairs(ephemeral_ids(day_key, broadcast_key, blocks)) do
      for _ = 1, counts[id:str()] or 0 do found[#found + 1] = day_key end
    end
  end
  ACK.proximity_tracing = found
  if QUILL.CODEC.list_of_infected then
    new_codec("proximity tracing", { quilltype = "array" }, "list_of_infected")
  else
    new_codec("proximity tracing", { quilltype = "array" })
  end
end)

return true
