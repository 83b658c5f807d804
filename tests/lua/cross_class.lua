-- conf: verbose=0
-- A value of one class is never read as another. Every native method and module function is
-- called with a value of each other class (and a table that borrowed the class metatable) as
-- self and in each argument slot that is typed; each call fails with the interpreter's argument
-- error or the OCTET conversion's, except where a BIG, ECP or ECP2 converts to an OCTET, which
-- must then give the same outcome as the value's own OCTET. An OCTET may fill any argument slot
-- (every slot that takes bytes converts its value to an OCTET).
local samples = {
  octet = O.from_hex("0102"),
  big = BIG.new(7),
  ecp = ECP.generator(),
  ecp2 = ECP2.generator(),
  fp12 = ECP2.miller(ECP2.generator(), ECP.generator()),
  hash = HASH.new("sha256"),
}
-- A fresh OCTET for every call: some methods write into theirs (fill). The other values never
-- change.
local function sample(name)
  if name == "octet" then return O.from_hex("0102") end
  return samples[name]
end
-- Named inputs for the functions whose slots need a value that works.
local inputs = {
  sk = O.from_hex(string.rep("11", 32)), pk = ECDH.pubgen(O.from_hex(string.rep("11", 32))),
  key = O.from_hex(string.rep("22", 32)), iv = O.from_hex(string.rep("33", 12)),
}
local function input(name)
  if inputs[name] then return inputs[name] end
  return sample(name)
end
-- Functions that draw random values: their results are compared by class alone.
local draws = { ["ECDH.sign"] = true, ["BIG.modrand"] = true, ["OCTET.random"] = true, ["BIG.new"] = true }
-- What each slot of a function takes, where its own class in every slot would not work.
local slots_of = {}
for label, slots in pairs({
  ["ecp:mul"] = { "ecp", "big" }, ["ecp:__mul"] = { "ecp", "big" }, ["ECP.mul"] = { "ecp", "big" },
  ["ecp2:mul"] = { "ecp2", "big" }, ["ecp2:__mul"] = { "ecp2", "big" }, ["ecp2:__mul"] = { "ecp2", "big" },
  ["ECP2.miller"] = { "ecp2", "ecp" }, ["ECP2.pair"] = { "ecp2", "ecp" },
  ["fp12:pow"] = { "fp12", "big" }, ["fp12:__pow"] = { "fp12", "big" },
  ["hash:feed"] = { "hash", "octet" }, ["hash:process"] = { "hash", "octet" }, ["hash:do"] = { "hash", "octet" },
  ["hash:hmac"] = { "hash", "octet", "octet" }, ["hash:kdf2"] = { "hash", "octet" },
  ["hash:pbkdf2"] = { "hash", "octet", "octet" }, ["HASH.hmac"] = { "hash", "octet", "octet" },
  ["HASH.kdf2"] = { "hash", "octet" }, ["HASH.pbkdf2"] = { "hash", "octet", "octet" },
  ["ECDH.sign"] = { "sk", "octet" }, ["ECDH.sign_hashed"] = { "sk", "key" },
  ["ECDH.session"] = { "sk", "pk" }, ["ECDH.add"] = { "pk", "pk" }, ["ECDH.pubxy"] = { "pk" },
  ["ECDH.aead_encrypt"] = { "key", "octet", "iv", "octet" }, ["AES.gcm_encrypt"] = { "key", "octet", "iv", "octet" },
  ["AES.ctr"] = { "key", "octet", "key" },
}) do slots_of[label] = slots end
local classes = { "big", "ecp", "ecp2", "fp12", "hash", "octet" }
local converts_to_octet = { big = true, ecp = true, ecp2 = true }
-- Module tables and the value their functions take in every slot.
local modules = {
  { "OCTET", OCTET, "octet" }, { "BIG", BIG, "big" }, { "ECP", ECP, "ecp" }, { "ECP2", ECP2, "ecp2" },
  { "FP12", FP12 or require("fp12"), "fp12" }, { "HASH", HASH, "hash" }, { "ECDH", ECDH, "octet" },
  { "AES", AES, "octet" },
}
-- Slots that take another class by design.
local takes = {
  ["big:__mul #2"] = "ecp", ["BIG.mul #2"] = "ecp", ["ECP.new #1"] = "big",
}
local clean_errors = { "bad argument #%d", "bad self", "class expected", "cannot convert", "expected" }

local function is_native(f) return not pcall(string.dump, f) end

local function clean(err)
  if luatype(err) ~= "string" then return false end
  for _, pattern in ipairs(clean_errors) do
    if err:find(pattern) then return true end
  end
  return false
end

-- Results compared by their bytes when they have any, tables by their fields.
local function same(a, b)
  if luatype(a) == "userdata" and luatype(b) == "userdata" then
    local ok_a, oa = pcall(function() return a:octet() end)
    local ok_b, ob = pcall(function() return b:octet() end)
    if ok_a and ok_b then return oa == ob end
    return type(a) == type(b)
  end
  if luatype(a) == "table" and luatype(b) == "table" then
    for k, v in pairs(a) do if not same(v, b[k]) then return false end end
    for k in pairs(b) do if a[k] == nil then return false end end
    return true
  end
  return a == b or (a ~= a and b ~= b)  -- NaN is the same NaN
end

-- f called with its working inputs in every slot but `slot`, which holds `value`.
local function call(f, slots, slot, value)
  local a = {}
  for i = 1, #slots do a[i] = input(slots[i]) end
  a[slot] = value
  return pcall(f, table.unpack(a, 1, #slots))
end

local checked = 0

-- One function and one slot: `own` is the class the slot takes.
local function check_slot(label, f, slots, slot)
  local own = slots[slot]
  local ok_base = call(f, slots, slot, input(own))
  local ok_plain = call(f, slots, slot, {})
  if not ok_base or ok_plain then return end  -- the slot is not a typed one
  local borrowed = setmetatable({}, getmetatable(input(own)))
  local ok, err = call(f, slots, slot, borrowed)
  check(not ok and clean(err), label .. " with a table of class " .. own .. ": " .. tostring(err))
  for _, other in ipairs(classes) do
    if type(input(own)) ~= type(sample(other)) then
      local value = sample(other)
      local ok_other, res = call(f, slots, slot, value)
      if takes[label] == other or other == "octet" then
        -- taken by design, or bytes where a slot converts its value to bytes
      elseif ok_other or not clean(res) then
        check(converts_to_octet[other], label .. " with a " .. other .. ": " .. tostring(res))
        local ok_octet, via_octet = call(f, slots, slot, value:octet())
        local alike = draws[label:match("^[^ ]*")] and type(res) == type(via_octet) or same(res, via_octet)
        check(ok_octet == ok_other and (not ok_octet or alike), label .. " read a " .. other .. " other than as its OCTET")
      end
      checked = checked + 1
    end
  end
end

local function check_function(label, f, own)
  local slots = slots_of[label] or { own, own, own }
  for slot = 1, #slots do check_slot(label .. " #" .. slot, f, slots, slot) end
end

-- Methods: self must be of the class, whatever the other slots hold.
for _, own in ipairs(classes) do
  local mt = getmetatable(samples[own])
  for name, f in sort_pairs(mt) do
    if luatype(f) == "function" and is_native(f) then
      local label = own .. ":" .. name
      if name == "__gc" then
        for _, other in ipairs(classes) do
          if other ~= own then check(pcall(f, sample(other)), label .. " on a " .. other) end
        end
        check(pcall(f, setmetatable({}, mt)), label .. " on a table")
      else
        local borrowed = setmetatable({}, mt)
        local ok, err = pcall(f, borrowed, sample(own), sample(own))
        check(not ok and clean(err), label .. " with a table as self: " .. tostring(err))
        for _, other in ipairs(classes) do
          if other ~= own then
            local ok_other, res = pcall(f, sample(other), sample(own), sample(own))
            if ok_other or not clean(res) then
              check(own == "octet" and converts_to_octet[other], label .. " with a " .. other .. " as self: " .. tostring(res))
              local ok_octet, via_octet = pcall(f, sample(other):octet(), sample(own), sample(own))
              check(ok_octet == ok_other and (not ok_octet or same(res, via_octet)),
                    label .. " read a " .. other .. " other than as its OCTET")
            end
            checked = checked + 1
          end
        end
        check_function(label, f, own)
      end
    end
  end
end

-- Module functions, every typed slot.
for _, m in ipairs(modules) do
  for name, f in sort_pairs(m[2]) do
    if luatype(f) == "function" and is_native(f) then check_function(m[1] .. "." .. name, f, m[3]) end
  end
end

-- The finalisers left every sample whole.
check_eq(samples.big:decimal(), "7", "BIG after the finalisers of other classes")
check(samples.ecp == ECP.generator(), "ECP after the finalisers of other classes")
samples.hash:feed("abc")
check_eq(samples.hash:yeld():hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "HASH after the finalisers of other classes")
check(checked > 1000, "calls checked: " .. checked)
print("cross_class: " .. checked .. " calls")
