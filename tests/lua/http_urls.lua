-- conf: verbose=0
-- HTTP request URLs: the scheme and host checks, and query parameters
-- appended with percent-encoding, before any fragment, case kept.

local function run(text, data)
  local ok, _, out = run_contract(text, data)
  return ok, out, table.concat(QUILL.traceback, "\n")
end

-- The URL made from `address` with the parameters appended in order, or
-- false and the trace.
local function request(address, params)
  local lines = { "rule check version 2.0.0", "Scenario 'http': requests",
                  "Given I have a 'string' named 'address'" }
  local data = { address = address }
  local appends = {}
  for _, p in ipairs(params or {}) do
    local name, value = p[1], p[2]
    lines[#lines + 1] = "and I have a '" .. (math.type(value) and "number" or "string") .. "' named '" .. name .. "'"
    data[name] = value
    appends[#appends + 1] = "and I append '" .. name .. "' as http request to 'url'"
  end
  lines[#lines + 1] = "When I create the url from 'address'"
  for _, line in ipairs(appends) do lines[#lines + 1] = line end
  lines[#lines + 1] = "Then print the 'url'"
  local ok, out, trace = run(table.concat(lines, "\n") .. "\n", JSON.raw_encode(data))
  if not ok then return false, trace end
  return JSON.decode(out).url
end

local function accepted(address, params, want)
  local url, trace = request(address, params)
  check(url, address .. " refused:\n" .. tostring(trace))
  check_eq(url, want or address, "url")
end

local function refused(address, params, message)
  local url, trace = request(address, params)
  check(not url, address .. " accepted: " .. tostring(url))
  check(string.find(trace, message, 1, true), "trace lacks [" .. message .. "]:\n" .. trace)
end

-- Hosts. The stored URL is the text as given.
local VALID = {
  "https://Example.COM/Path/To/Resource", "HTTP://example.com", "http://example.com?q=1",
  "http://example.com#top", "http://a-b_c~d.example", "http://!$&'()*+,;=%41.example",
  "http://127.0.0.1/", "http://0.0.0.0", "http://255.255.255.255", "http://999.1.1.1",
  "http://[::1]/", "http://[1::]/", "http://[::]", "http://[1:2:3:4:5:6:7:8]/",
  "http://[1:2:3:4:5:6:7::]", "http://[::2:3:4:5:6:7:8]", "http://[FE80::A:b]",
  "http://[::ffff:1.2.3.4]/", "http://[1:2:3:4:5:6:1.2.3.4]", "http://[v1.a-b_c~!$&'()*+,;=]",
  "http://[V1F.x]",
}
for _, address in ipairs(VALID) do accepted(address) end

local INVALID = {
  { "ftp://example.com", "Invalid http prefix in url: ftp://example.com" },
  { "https:/example.com", "Invalid http prefix in url: https:/example.com" },
  { " http://example.com", "Invalid http prefix in url:  http://example.com" },
  { "http://", "invalid host value ''" },
  { "http:///path", "invalid host value ''" },
  { "http://example.com:8080/", "invalid host value 'example.com:8080'" },
  { "http://Example.com:", "invalid host value 'example.com:'" },
  { "http://user@example.com", "invalid host value 'user@example.com'" },
  { "http://exa mple.com", "invalid host value 'exa mple.com'" },
  { "http://[::1]:80/", "invalid host value '[::1]:80'" },
  { "http://[::1", "invalid host value '[::1'" },
  { "http://[1:2:3:4:5:6:7:8:9]", "invalid IPv6 address '1:2:3:4:5:6:7:8:9'" },
  { "http://[1:2:3:4:5:6:7]", "invalid IPv6 address '1:2:3:4:5:6:7'" },
  { "http://[1:2:3:4:5:6:7::8]", "invalid IPv6 address '1:2:3:4:5:6:7::8'" },
  { "http://[1:2:3:4:5:6:7:1.2.3.4]", "invalid IPv6 address '1:2:3:4:5:6:7:1.2.3.4'" },
  { "http://[1::2::3]", "invalid IPv6 address '1::2::3'" },
  { "http://[1:::2]", "invalid IPv6 address '1:::2'" },
  { "http://[:1:2:3:4:5:6:7]", "invalid IPv6 address ':1:2:3:4:5:6:7'" },
  { "http://[1:2:3:4:5:6:7:]", "invalid IPv6 address '1:2:3:4:5:6:7:'" },
  { "http://[12345::]", "invalid IPv6 address '12345::'" },
  { "http://[g::]", "invalid IPv6 address 'g::'" },
  { "http://[]", "invalid IPv6 address ''" },
  { "http://[1.2.3.4::]", "invalid IPv6 address '1.2.3.4::'" },
  { "http://[::1.2.3.04]", "invalid IPv6 address '::1.2.3.04'" },
  { "http://[::256.1.1.1]", "invalid IPv6 address '::256.1.1.1'" },
  { "http://[::1.2.3]", "invalid IPv6 address '::1.2.3'" },
  { "http://[vz.x]", "invalid IPvFuture literal 'vz.x'" },
  { "http://[v1.]", "invalid IPvFuture literal 'v1.'" },
  { "http://[v.x]", "invalid IPvFuture literal 'v.x'" },
  { "http://[v1.a:b]", "invalid IPvFuture literal 'v1.a:b'" },
}
for _, case in ipairs(INVALID) do refused(case[1], nil, case[2]) end

-- Parameters: escaped outside the unreserved set, existing escapes
-- normalised, "?" first and "&" after, always before a fragment.
local APPENDED = {
  { "https://Example.com/Path", { { "id", "ABC" } }, "https://Example.com/Path?id=ABC" },
  { "https://Example.com/Path", { { "id", "ABC" }, { "page", "2" } }, "https://Example.com/Path?id=ABC&page=2" },
  { "http://h/p?x=1", { { "id", "a" } }, "http://h/p?x=1&id=a" },
  { "http://h/p#frag", { { "id", "1" } }, "http://h/p?id=1#frag" },
  { "http://h/p?x=1#f?g", { { "id", "1" }, { "k", "2" } }, "http://h/p?x=1&id=1&k=2#f?g" },
  { "http://h", { { "v", "a&admin=1" } }, "http://h?v=a%26admin%3D1" },
  { "http://h", { { "v", "x y#z?w/" } }, "http://h?v=x%20y%23z%3Fw%2F" },
  { "http://h", { { "v", "a+b;c" } }, "http://h?v=a%2Bb%3Bc" },
  { "http://h", { { "v", "Az09-._~" } }, "http://h?v=Az09-._~" },
  { "http://h", { { "v", "caf\xc3\xa9" } }, "http://h?v=caf%C3%A9" },
  { "http://h", { { "v", "%41%7e%2f%2F%c3%a9" } }, "http://h?v=A~%2F%2F%C3%A9" },
  { "http://h", { { "my param", "1" } }, "http://h?my_param=1" },
  { "http://h", { { "n", 42 } }, "http://h?n=42" },
}
for _, case in ipairs(APPENDED) do accepted(case[1], case[2], case[3]) end

local BAD_ESCAPES = {
  { "%4", "unfinished percent encoding at end of URI '%4'" },
  { "100%", "unfinished percent encoding at end of URI '100%'" },
  { "%zz1", "invalid percent encoding '%zz' in URI '%zz1'" },
  { "50% off", "invalid percent encoding '% o' in URI '50% off'" },
}
for _, case in ipairs(BAD_ESCAPES) do refused("http://h", { { "v", case[1] } }, case[2]) end

-- Only an object made by "create the url" takes parameters.
local ok, _, trace = run([[
rule check version 2.0.0
Scenario 'http': requests
Given I have a 'string' named 'address'
and I have a 'string' named 'v'
When I append 'v' as http request to 'address'
]], '{"address": "http://h", "v": "1"}')
check(not ok and string.find(trace, "Cannot append http request to invalid url: address", 1, true),
      "append to a plain text")
