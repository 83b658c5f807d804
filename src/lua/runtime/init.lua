-- Start-up script of every run: turns the bare sandbox into the runtime that
-- Lua scripts and the Quillscript engine expect. It loads the layers from the
-- bottom up (runtime library and value types, the engine with its data
-- layer, the statement sets) and then makes CONF from the engine's
-- conversions. A module the build does not embed only draws the loader's
-- warning, and what depends on it stays unset.

REQUIRED = {}
SCENARIOS = {}

function require_once(name)
  local cached = REQUIRED[name]
  if cached ~= nil then return cached end
  local ok, res = pcall(require, name)
  if not ok then error(res, 0) end
  if res ~= nil then REQUIRED[name] = res end
  return res
end

-- Loads a module once per run; true when the build has it (a missing one only
-- draws the loader's warning).
local missing = {}
function load_scenario(name)
  if SCENARIOS[name] then return not missing[name] end
  local ok, res = pcall(require, name)
  if not ok then error(res, 0) end
  SCENARIOS[name] = true
  if res == nil then missing[name] = true end
  return res ~= nil
end

require('quillon_common')
INSPECT = require('inspect')
CBOR = require('quillon_cbor')
JSON = require('quillon_json')
MPACK = require('msgpack')
OCTET = require('quillon_octet')
BIG = require('quillon_big')
ECDH = require('quillon_ecdh')
AES = require('aes')
ECP = require('quillon_ecp')
ECP2 = require('quillon_ecp2')
HASH = require('quillon_hash')
BENCH = require('quillon_bench')
MACHINE = require('statemachine')
TIME = require('timetable')
BTC = require('crypto_bitcoin')
O = OCTET
INT = BIG
I = INSPECT
H = HASH
PAIR = ECP2
PAIR.ate = ECP2.miller
V = require('semver')
QUILLON_VERSION = V(VERSION)
QUILL = require('quillscript')

-- The two fixed texts hashed into SALT, the domain-separation point of every
-- zero-knowledge challenge. They are part of the proof format: proofs verify
-- only between machines that hash the same texts, so they never change.
QUILLON_ATTRIBUTION = "Quillon: a virtual machine for reproducible cryptographic contracts\n"
QUILLON_LICENSE_NOTICE = table.concat({
  "Quillon, a virtual machine for cryptographic contracts.",
  "Copyright (C) the Quillon contributors.",
  "Quillon is free software: you may use, study, share and change it",
  "under the terms of the licence that comes with its source code.",
  "Quillon comes with no warranty of any kind, as far as the law allows;",
  "see that licence for the details.",
  "",
}, "\n")

load_scenario('quillscript_given')
load_scenario('quillscript_when')
load_scenario('quillscript_hash')
load_scenario('quillscript_array')
load_scenario('quillscript_random')
load_scenario('quillscript_dictionary')
load_scenario('quillscript_verify')
load_scenario('quillscript_then')
load_scenario('quillscript_keys')
load_scenario('quillscript_debug')
load_scenario('quillscript_bitcoin')
-- Scenarios loaded from now on register When and If statements only.
Given = nil
Then = nil

CONF = {
  input = {
    encoding = input_encoding("base64"),
    format = { fun = JSON.auto, name = "json" },
    tagged = false,
  },
  output = {
    encoding = { fun = guess_outcast("base64"), name = "base64" },
    format = { fun = JSON.auto, name = "json" },
    versioning = false,
  },
  debug = {
    encoding = { fun = guess_outcast("hex"), name = "hex" },
  },
  parser = { strict_match = true },
  heap = { check_collision = true },
  hash = "sha256",
  heapguard = DEBUG > 1 or MAKETARGET == "linux-debug",
}

SALT = ECP.hashtopoint(OCTET.from_string(QUILLON_ATTRIBUTION .. QUILLON_LICENSE_NOTICE))

-- The Fiat-Shamir challenge of the zero-knowledge proofs.
function ZKP_challenge(list)
  local challenge = ECP.generator():octet() .. ECP2.generator():octet() .. SALT:octet()
  local ser = serialize(list)
  return INT.new(sha256(challenge .. ser.octets .. OCTET.from_string(ser.strings))) % ECP.order()
end

-- No collection here: the host collects after start-up when it logs the heap figure.
return true
