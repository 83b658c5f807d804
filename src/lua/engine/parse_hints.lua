-- What to tell a contract author when a line cannot be parsed: quotes that are
-- not straight single quotes, a comment after a statement, a statement of
-- another section, the nearest statements by edit distance, and why a
-- section may not follow another. Loaded only when a line fails.

local lower, sub, find, gsub, byte = string.lower, string.sub, string.find, string.gsub, string.byte
local min, floor = math.min, math.floor

local HINTS = {}

-- Quotes authors type by mistake: straight double quotes, curly single and
-- double quotes (UTF-8), the backtick.
local WRONG_QUOTES = { '"', "\226\128\152", "\226\128\153", "\226\128\156", "\226\128\157", "`" }

function HINTS.has_wrong_quotes(line)
  for _, q in ipairs(WRONG_QUOTES) do
    if find(line, q, 1, true) then return true end
  end
  return false
end

function HINTS.straight_quotes(line)
  for _, q in ipairs(WRONG_QUOTES) do line = gsub(line, q, "'") end
  return line
end

-- The statement without a trailing comment ("... # note"), or nil. A "#"
-- inside a quoted name or value is not a comment.
function HINTS.without_comment(line)
  local unquoted = gsub(line, "'[^']*'", function(q) return string.rep("x", #q) end)
  local i = find(unquoted, "%s#")
  if not i then return nil end
  return (gsub(sub(line, 1, i), "%s+$", ""))
end

-- The pattern as an author writes it, for "did you mean".
function HINTS.shown(section, pattern)
  if section == "given" then
    if find(pattern, "^am ") then return "Given I " .. pattern end
    if find(pattern, "^my name ") then return "Given " .. pattern end
    if find(pattern, "^an? ") or find(pattern, "^my ") then return "Given I have " .. pattern end
    return "Given " .. pattern
  end
  if section == "then" then return "Then " .. pattern end
  if section == "if" then return "If I " .. pattern end
  return "When I " .. pattern
end

-- Levenshtein distance, giving up (returning limit + 1) once every entry of a
-- row exceeds the limit.
local function distance(a, b, limit)
  local la, lb = #a, #b
  if math.abs(la - lb) > limit then return limit + 1 end
  local prev, cur = {}, {}
  for j = 0, lb do prev[j] = j end
  for i = 1, la do
    cur[0] = i
    local best = i
    local ca = byte(a, i)
    for j = 1, lb do
      local cost = ca == byte(b, j) and 0 or 1
      local v = min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost)
      cur[j] = v
      if v < best then best = v end
    end
    if best > limit then return limit + 1 end
    prev, cur = cur, prev
  end
  return prev[lb]
end

-- Up to three patterns of the registry nearest to the key: within a quarter of
-- an eighth of its length (at least 2 edits) and one edit of the nearest,
-- nearest first, then in text order.
function HINTS.nearest(registry, key)
  key = lower(key)
  local limit = math.max(2, floor(#key / 8))
  local found = {}
  for pattern in pairs(registry) do
    local d = distance(key, lower(pattern), limit)
    if d <= limit then found[#found + 1] = { d = d, p = pattern } end
  end
  table.sort(found, function(x, y)
    if x.d ~= y.d then return x.d < y.d end
    return x.p < y.p
  end)
  local res = {}
  for i = 1, min(3, #found) do
    if found[i].d > found[1].d + 1 then break end
    res[i] = found[i].p
  end
  return res
end

HINTS.RULES = "the rules are: check version, input encoding, input format, input untagged, " ..
  "output encoding, output format, output versioning, output ast, unknown ignore, collision ignore, " ..
  "caller portico-mw, set"

local SECTION_WORD = { given = "Given", when = "When", ["then"] = "Then", ["if"] = "If" }

-- Why the section order refuses a line: `event` is the line's prefix, `from`
-- the section before it.
function HINTS.transition(event, from)
  if event == "and" then
    if from == "init" then return "a contract cannot begin with 'and'" end
    return "'and' continues a Given, When, Then or If section; it cannot follow a " ..
      (from == "endif" and "EndIf" or from) .. " line"
  end
  if event == "rule" or event == "scenario" then
    return "rule and Scenario lines come before the first Given statement"
  end
  if event == "given" then return "Given statements come before the When and Then statements" end
  if from == "init" or from == "rule" or from == "scenario" then
    return "a contract reads its inputs first: begin with a Given statement (Given nothing when it reads none)"
  end
  if event == "endif" then
    if from == "if" then return "a branch needs a When or Then statement before its EndIf" end
    return "EndIf closes a branch, and no If is open"
  end
  if event == "if" then return "branches do not nest: close the open branch with EndIf first" end
  return "sections go in this order: rule and Scenario lines, Given, then When and Then"
end

-- The hints for a line no pattern of its section matches. `key_of(line, to)`
-- normalises a line for a section, `lookup(section, key)` finds a pattern.
function HINTS.for_unmatched(line, to, section, registries, key_of, lookup)
  local hints = {}
  if HINTS.has_wrong_quotes(line) then
    hints[#hints + 1] = "names and values go between straight single quotes ('), not double or curly quotes"
  end
  local bare = HINTS.without_comment(line)
  if bare then
    hints[#hints + 1] = "comments take a line of their own: there are no comments after a statement"
  end
  for _, other in ipairs({ "given", "when", "then", "if" }) do
    if other ~= section then
      local candidate = HINTS.straight_quotes(bare or line)
      if lookup(registries[other], key_of(candidate, other)) then
        hints[#hints + 1] = "this is a " .. SECTION_WORD[other] .. " statement; it belongs in the " ..
          SECTION_WORD[other] .. " section"
        break
      end
    end
  end
  if #hints == 0 and section ~= "endif" then
    local near = HINTS.nearest(registries[section], key_of(line, to))
    if #near > 0 then
      local shown = {}
      for i, p in ipairs(near) do shown[i] = HINTS.shown(section, p) end
      hints[#hints + 1] = "did you mean: " .. table.concat(shown, " / ")
    end
  end
  return hints
end

return HINTS
