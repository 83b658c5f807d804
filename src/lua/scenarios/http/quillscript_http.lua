-- HTTP request URLs: an http or https URL whose host is checked, and query
-- parameters appended from heap objects, every byte outside the unreserved
-- set percent-encoded so a value can never add a parameter or end the query.

local lua_type = luatype or type

local URL_CODEC = { quilltype = "element", content = "url", encoding = "string" }

local free = QUILL.free

local function text_of(value, name)
  local t = type(value)
  if t == "quillon.octet" then return value:string() end
  if t == "number" then return tostring(value) end
  if isquill(t) then return value:octet():string() end
  error("Cannot use a " .. t .. " as text in an url: " .. name, 3)
end

-- Host check ---------------------------------------------------------------------

local SUB_DELIMS = "!%$&'%(%)%*%+,;="
local UNRESERVED = "%w%-%._~"
local REG_NAME = "^[" .. UNRESERVED .. "%%" .. SUB_DELIMS .. "]+$"
local IPV_FUTURE = "^v%x+%.[" .. UNRESERVED .. SUB_DELIMS .. "]+$"

local function is_ipv4(text)
  local parts = { string.match(text, "^(%d+)%.(%d+)%.(%d+)%.(%d+)$") }
  if #parts ~= 4 then return false end
  for _, part in ipairs(parts) do
    if #part > 3 or (#part > 1 and string.sub(part, 1, 1) == "0") or tonumber(part) > 255 then
      return false
    end
  end
  return true
end

-- The groups of one side of "::", counted (an IPv4 tail counts as two), or
-- nil when a group is malformed. Only the last group of the address may be
-- IPv4.
local function count_groups(side, ipv4_allowed)
  if side == "" then return 0 end
  local groups = {}
  for group in string.gmatch(side .. ":", "([^:]*):") do groups[#groups + 1] = group end
  local count = 0
  for i, group in ipairs(groups) do
    if i == #groups and ipv4_allowed and is_ipv4(group) then
      count = count + 2
    elseif string.find(group, "^%x%x?%x?%x?$") then
      count = count + 1
    else
      return nil
    end
  end
  return count
end

local function is_ipv6(text)
  if string.find(text, ":::", 1, true) then return false end
  local left, right = string.match(text, "^(.-)::(.*)$")
  if not left then return count_groups(text, true) == 8 end
  if string.find(right, "::", 1, true) then return false end
  local before = count_groups(left, false)
  local after = count_groups(right, true)
  return before ~= nil and after ~= nil and before + after <= 7
end

-- Whether a host (already lower case) is valid, and the message if not.
local function check_host(host)
  local literal = string.match(host, "^%[(.*)%]$")
  if literal and string.sub(literal, 1, 1) == "v" then
    return string.find(literal, IPV_FUTURE) ~= nil, "invalid IPvFuture literal '" .. literal .. "'"
  end
  if literal then
    return is_ipv6(literal), "invalid IPv6 address '" .. literal .. "'"
  end
  return is_ipv4(host) or string.find(host, REG_NAME) ~= nil, "invalid host value '" .. host .. "'"
end

-- Percent encoding -------------------------------------------------------------------

local function is_unreserved(c)
  return string.find(c, "^[" .. UNRESERVED .. "]$") ~= nil
end

local function escape_byte(c)
  return string.format("%%%02X", string.byte(c))
end

-- Existing escapes are read as such: the escape of an unreserved character
-- becomes the character, any other stays, in upper case. Every other byte
-- outside the unreserved set is escaped.
local function encode(text)
  if string.find(text, "%%.?$") then
    error("unfinished percent encoding at end of URI '" .. text .. "'", 3)
  end
  local out, i = {}, 1
  while i <= #text do
    local c = string.sub(text, i, i)
    if c == "%" then
      local digits = string.sub(text, i + 1, i + 2)
      if not string.find(digits, "^%x%x$") then
        error("invalid percent encoding '%" .. digits .. "' in URI '" .. text .. "'", 3)
      end
      local decoded = string.char(tonumber(digits, 16))
      out[#out + 1] = is_unreserved(decoded) and decoded or "%" .. string.upper(digits)
      i = i + 3
    else
      out[#out + 1] = is_unreserved(c) and c or escape_byte(c)
      i = i + 1
    end
  end
  return table.concat(out)
end

-- Statements ----------------------------------------------------------------------------

-- The authority ends at the first "/", "?" or "#"; user information and a
-- port are refused by the host check.
When("create the url from ''", function(name)
  local obj = have(name)
  local url = text_of(obj, name)
  if not free("url") then return end
  local lower = string.lower(url)
  local rest = string.match(lower, "^https?://(.*)$")
  if not QUILL.assert(rest ~= nil, "Invalid http prefix in url: " .. url) then return end
  local host = string.match(rest, "^[^/?#]*")
  if not QUILL.assert(check_host(host)) then return end
  ACK.url = obj
  new_codec("url", URL_CODEC)
end)

-- The parameter goes before a fragment; paths and values keep their case.
When("append '' as http request to ''", function(param, name)
  local value = text_of(have(param), param)
  local url = text_of(have(name), name)
  local codec = QUILL.CODEC[uscore(name)]
  if not QUILL.assert(codec and codec.content == "url",
                      "Cannot append http request to invalid url: " .. name) then
    return
  end
  local base, fragment = string.match(url, "^([^#]*)(.*)$")
  local separator = string.find(base, "?", 1, true) and "&" or "?"
  local request = base .. separator .. encode(param) .. "=" .. encode(value) .. fragment
  ACK[uscore(name)] = OCTET.from_string(request)
end)

return true
