-- ECP as scripts use it: hashing to a point and random points of G1.

local ecp = require('ecp')

function ecp.hashtopoint(s)
  return ecp.mapit(sha512(s))
end

function ecp.random()
  return ecp.mapit(OCTET.random(64))
end

return ecp
