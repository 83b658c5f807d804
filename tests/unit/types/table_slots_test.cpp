// The slots of the pinned interpreter's tables, as the heap guard reads them: every value
// stored anew is listed once, however it was stored, and nothing else.
#include "types/table_slots.h"

#include <gtest/gtest.h>

#include "lualib.h"

namespace {

// Runs a script with slot_changes and a helper `changes(t, copy)` that returns the new copy
// and the listed values as one sorted text ("a,b"), or "all" when they were not listed.
void run(const char *script) {
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "slot_changes", quillon::types::slot_changes);
    const char *helpers =
        "function changes(t, copy)\n"
        "  local found = table.pack(slot_changes(t, copy))\n"
        "  if not found[2] then return found[1], 'all' end\n"
        "  local names = {}\n"
        "  for i = 3, found.n do names[#names + 1] = tostring(found[i]) end\n"
        "  table.sort(names)\n"
        "  return found[1], table.concat(names, ',')\n"
        "end\n"
        "function expect(got, want, what)\n"
        "  if got ~= want then error(what .. ': got ' .. tostring(got) .. ', want ' .. tostring(want), 2) end\n"
        "end\n";
    ASSERT_EQ(luaL_dostring(L, helpers), 0) << lua_tostring(L, -1);
    EXPECT_EQ(luaL_dostring(L, script), 0) << lua_tostring(L, -1);
    lua_close(L);
}

TEST(TableSlots, InterpreterIsThePinnedOne) { EXPECT_STREQ(LUA_RELEASE, "Lua 5.3.6"); }

TEST(TableSlots, ListsWhatIsStoredAnewOnly) {
    run(R"(
-- Room for the names the steps add (a constructor's nil fields count in its size), so
-- that no step resizes the table.
local t = load("return { a = 'x', b = 2, c = true" .. string.rep(", room = nil", 13) .. " }")()
local copy, got = changes(t)
expect(got, '2,true,x', 'first look: every value')
-- Each step changes t, then the values it lists.
local steps = {
  { function() end, '', 'nothing changed' },
  { function() t.d = 'y' end, 'y', 'a new name' },
  { function() t.a = 'z' end, 'z', 'a value replaced' },
  { function() t.b = 2.0 end, '2.0', 'an integer replaced by the same float' },
  { function() t.c = nil end, '', 'a value removed' },
  { function() t.e, t.d = t.d, nil end, 'y', 'a value moved to another name' },
  { function() t.a = 'z' end, '', 'the same value stored again' },
  { function() t[1], t[2] = 'p', 'q' end, 'p,q', 'integer keys' },
}
for _, s in ipairs(steps) do
  s[1]()
  local before = copy
  copy, got = changes(t, copy)
  expect(copy, before, s[3] .. ': same copy')
  expect(got, s[2], s[3])
  copy, got = changes(t, copy)
  expect(got, '', s[3] .. ', looked at again')
end
)");
}

TEST(TableSlots, ResizedTableIsLookedAtAfresh) {
    run(R"(
local t = { a = 1 }
local copy = changes(t)
for i = 1, 40 do t['k' .. i] = 'v' .. i end
local copy2, got = changes(t, copy)
expect(copy2 ~= copy, true, 'a new copy for the new size')
expect(select(2, got:gsub(',', ',')) + 1, 41, 'every value listed')
local _, again = changes(t, copy2)
expect(again, '', 'then nothing')
-- A copy of another size, or something else, starts afresh.
for _, other in ipairs({ {}, 'text', 5 }) do
  local _, fresh = changes({ x = 'only' }, other)
  expect(fresh, 'only', 'fresh copy for ' .. tostring(other))
end
)");
}

TEST(TableSlots, CopyKeepsRemovedValuesAlive) {
    // Were the removed object collected before the next look, a new object could take its
    // memory and the same slot, and would look unchanged.
    run(R"(
local t = { obj = {} }
local weak = setmetatable({ t.obj }, { __mode = 'v' })
local copy = changes(t)
t.obj = nil
collectgarbage('collect')
expect(weak[1] ~= nil, true, 'kept until the next look')
copy = changes(t, copy)
collectgarbage('collect')
expect(weak[1], nil, 'released after it')
)");
}

TEST(TableSlots, OddArgumentsAreRefusedOrLookedAtAfresh) {
    run(R"(
local ok, err = pcall(slot_changes, 'text')
expect(ok, false, 'a string')
expect(err:find('table expected', 1, true) ~= nil, true, 'message: ' .. tostring(err))
-- A table as its own copy, or a copy with a metatable, changes nothing but the copy.
local t = { a = 'x' }
local copy, got = changes(t, t)
expect(got, 'x', 'its own copy')
expect(t.a, 'x', 'table untouched')
setmetatable(copy, { __newindex = function() error('called') end, __index = function() error('called') end })
t.b = 'y'
local _, again = changes(t, copy)
expect(again:find('y', 1, true) ~= nil, true, 'copy with a metatable: ' .. again)
)");
}

}  // namespace
