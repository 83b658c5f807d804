-- expect: attempt to call a nil value (field 'setmetatable')
-- An OCTET given the BIG metatable would have its bytes read as a BIG record: an address the
-- script chose, read and then freed by the finaliser.
local o = O.from_hex(string.rep("41", 64))
debug.setmetatable(o, getmetatable(BIG.new(1)))
print(o:hex())
