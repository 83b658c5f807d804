-- Makes the inputs of a reflow seal for N participants with credentials of one issuer.
-- The host prepends `local N = ...`. Printed: the seal's DATA (a document and the N
-- reflow public keys) on the first line, then each participant's KEYS, one a line.
local C = require_once('crypto_credential')
local isk = C.issuer_keygen()
local vk = C.issuer_public_key(isk)
local public_keys, lines = {}, {}
for i = 1, N do
  local k, sk = INT.random(), INT.random()
  local sigma = C.aggregate_creds(sk, { C.blind_sign(isk, C.prepare_blind_sign(sk)) })
  public_keys[i] = { reflow_public_key = ECP2.generator() * k }
  lines[i + 1] = JSON.encode({ keys = { reflow = k, credential = sk }, credentials = sigma, issuer_public_key = vk })
end
lines[1] = JSON.encode({ document = { title = O.from_string("bill of lading") }, public_keys = public_keys })
print(table.concat(lines, "\n"))
