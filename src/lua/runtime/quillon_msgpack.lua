-- MessagePack with the value types: a separate instance of msgpack whose
-- encoder and decoder also know OCTET, BIG, ECP and ECP2.
--
-- Each value is written as its code byte, a 4-byte big-endian length and
-- the url64 text of its bytes. The codes are MessagePack's extension codes
-- used with this layout instead of the extension layout, so such data is
-- readable only by this codec. OCTET, BIG, ECP and ECP2 are looked up when
-- a value is decoded.

local mp = require('msgpack')

local pack, unpack = string.pack, string.unpack

local function encoder(code)
  return function(v)
    -- an empty OCTET has no url64 text
    return pack(">Bs4", code, v:octet():url64() or "")
  end
end

local function decoder(make)
  return function(data, pos)
    local text, next_pos = unpack(">s4", data, pos + 1)
    local o = text == "" and OCTET.new() or OCTET.from_url64(text)
    return make(o), next_pos
  end
end

local value_types = {
  { "quillon.octet", 0xc7, function(o) return o end },
  { "quillon.big", 0xc8, function(o) return BIG.new(o) end },
  { "quillon.ecp", 0xd4, function(o) return ECP.new(o) end },
  { "quillon.ecp2", 0xd5, function(o) return ECP2.new(o) end },
}
for _, entry in ipairs(value_types) do
  local name, code, make = entry[1], entry[2], entry[3]
  mp.encoder_functions[name] = encoder(code)
  mp.decoder_functions[code] = decoder(make)
end

return mp
