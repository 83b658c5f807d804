-- expect: hash_feed: the hash object was released
-- The finaliser is a method: called by the script it releases the digest state, and a later
-- use must fail instead of reading freed memory.
local h = HASH.new("sha256")
h:__gc()
h:feed("abc")
