-- ECP2 as scripts use it (ECP2 and PAIR): hashing to a point and random
-- points of G2. The pairing's target group FP12 opens with it.

local ecp2 = require('ecp2')
require('fp12')

function ecp2.hashtopoint(s)
  return ecp2.mapit(sha512(s))
end

function ecp2.random()
  return ecp2.mapit(OCTET.random(64))
end

return ecp2
