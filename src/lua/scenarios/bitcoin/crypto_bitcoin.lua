-- The Bitcoin primitives, the global BTC: WIF keys, CompactSize, DER signatures,
-- amounts (bitcoin_encoding) and segwit transactions (bitcoin_transaction).
-- Every run loads this table, few use it: its functions load on first use.

local PARTS = { "bitcoin_encoding", "bitcoin_transaction" }

local BTC = {}

local function load_parts(t)
  setmetatable(t, nil)
  for _, name in ipairs(PARTS) do
    for k, v in pairs(require_once(name)) do
      if rawget(t, k) == nil then rawset(t, k, v) end
    end
  end
end

return setmetatable(BTC, {
  __index = function(t, k)
    load_parts(t)
    return rawget(t, k)
  end,
})
