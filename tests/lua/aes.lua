-- AES-GCM under the ECDH and AES names, and the single AES-CTR block, through the script API.
local E = require("ecdh")
local A = require("aes")
local O = require("octet")
local function X(text) if text == "" then return O.new() end return O.from_hex(text) end
local function hexof(o) return o:hex() or "" end

local GCMS = {
  {key = "b83e6d15604605622db7734c0a95f115", iv = "776fd2168ebdd58001caa75a", header = "", plaintext = "", ciphertext = "", tag = "d58f713e32008b598a8d81c04d109eae"},
  {key = "2f4c4170a45f7fd0ac01eb2c3d0549d7", iv = "2513b25539dc89e5eed5a6c0", header = "", plaintext = "30", ciphertext = "88", tag = "efed393ec64f42bfbde1e48054c5bca3"},
  {key = "f10fa7473768f74bbd1ce3d81890c1f2", iv = "ed5a359e35db2759af7f63ec", header = "fdb425ede8db9b14e1c7ddd8fd47c089b659071c", plaintext = "", ciphertext = "", tag = "4297d13d8166eeab995cd10dcadc4e77"},
  {key = "d193b68d739fb63db2bdf66f244a52dd", iv = "71cf7f8f970af08404d0c06c", header = "cbf371f771ac29ff6d55b7a6c1adbe6848b1a261", plaintext = "55", ciphertext = "78", tag = "f4420b80a2f34493bcc155e7a383a91c"},
  {key = "190b5555d475623ba58d92367374536f", iv = "776b0e31518772210174d38826", header = "", plaintext = "", ciphertext = "", tag = "a8cf3aead25ba2adf48562fbc6544551"},
  {key = "f30c1698ccd3fde4e0ce8e5722cd3fad", iv = "1e801977086694a5f28543b4c4", header = "", plaintext = "26", ciphertext = "ef", tag = "7139834c1c0a75a53044a70b28a6b23a"},
  {key = "b855c161057c58102d456bfdf5113f5f", iv = "31eac9cf2b4a38dc46b3453fea", header = "0209adde4586e3a3b09b55cf89ad1ff010be9e62", plaintext = "", ciphertext = "", tag = "e7c99652294deb03ca3c279d71fc9b09"},
  {key = "36173961fc119298b5ca7da5496c5644", iv = "6e824ea1f9e5b46b2731b483e1", header = "4ed8449a55ec1d607060fde180300c6bef7afca6", plaintext = "91", ciphertext = "8e", tag = "2d6a001049c8da616993734693279f0e"},
  {key = "18ca067c37836173ed164bde6dcc2aa6", iv = "2d6f65cb1d7c94a72ddda76e9247f998", header = "", plaintext = "", ciphertext = "", tag = "3f7b18ac7cc690a0fa5ad19acac737ce"},
  {key = "2aaa874526e537e978cce51712844d76f1537db4884834f7", iv = "08ee70a394b7ed20cfbfbf48", header = "", plaintext = "", ciphertext = "", tag = "e1b0dbbd7515f4d480698caf40d6b010"},
  {key = "82893fcc442165d103e01da2535b88dcea5ac803a0546108", iv = "b86bd2b05d6b7bba8f8e23d4", header = "", plaintext = "b8963085bad8c35a4046d1b4b6dac37e", ciphertext = "12a67147041aa3a2a9d0729d5b494923", tag = "f5b76836f52acf15214e011f6dfa1bfe"},
  {key = "92a48617b8054ef7846ee03c306f728a7f9bf4904ce8c870", iv = "569e028b8842a8ae2f67e42b", header = "1c0108b1732fe44b8a8af08b9d79f40f7b351bf2", plaintext = "", ciphertext = "", tag = "b0b94bc43be0a57dbdffcbade4046615"},
  {key = "e705bd38c7806b59bb82228673a21727af94727bb9ffdcf9", iv = "6920bb611531c9913d67e28f", header = "61e4ccf1d25287f64d19cc131037dc19ee0f5d14", plaintext = "becb65cffc24ef0ef3077d1059cf22eb", ciphertext = "92339027d4fd3a223ecdf15bffb64550", tag = "18303950eecc8dfc0c535c063351e0dc"},
  {key = "133a09330c518d6eafccb10d9c52194ba6c11714f498d03638aaff6f0dcb31db", iv = "d4b166446ecffefe05cd26c5", header = "", plaintext = "", ciphertext = "", tag = "f1827dc8b82505246a17975afde32ff4"},
  {key = "0a727fc021b01b5b9197096c58073efc993539e8fa1b3e3090d472db42a77ada", iv = "1a6f0f71cb3bbeb9b7bf05ef", header = "", plaintext = "a8ebce2cf00810af5c58f87deb5b1bb3", ciphertext = "3c604cebceaf0f8df1f02fb7c4cc9361", tag = "16db5a256b8156cb17e69b8eea3ed2a0"},
  {key = "5aad1576783a3184605b0947298ca8dc36b65ca0b5e598c79c6f1b3edf332a16", iv = "7221b585e5e081c74ce3df71", header = "dacee7f725126baad0c09c2e44a3899ed3b32186", plaintext = "", ciphertext = "", tag = "511cf310bd7d2d1fa68e1ec8045fb15b"},
  {key = "ab1b868bbe6eb73a481ca95bed839536408d0b20a4e3e0dad490d0f7c4c5f788", iv = "ee07c3f92d3ab1a3094aedf9", header = "14413d901483aef8aca14f09f8d90b16f8976b24", plaintext = "1f9c418dd81f340a44745d9fa45ea101", ciphertext = "9283fd2813f3660e79ecf0ef27c209c5", tag = "47a3ccab2a9aa781fc7aa53fb35e836b"},
}
local GCM_DECRYPT_ONLY = {
  {key = "39d3c036a125179fedb7bd2a7fba0deeb99c7e5012495df70bcb1d87691054cc", iv = "9098cd21c2a211983c994044", header = "2d37435762b8d3f351d3475ca4505e6ac70a5f4c", ciphertext = "c6753ba6060bc55799a3437fc8c9e62bd948a86829c5937f0c181f996695ef2ec9", decrypt_plaintext = "b4e927939c61c4ed0b1f8f6f9600bc0205fe7baf90a2e95abe517293793640524e", decrypt_tag = "bcbcd753be41e290730c94ebcd8fc2da"},
}
local CTRS = {
  {key = "0b442fe4f805c6e49430c8027132d8f85213ef6626dd27a2f40985ecd68ebadf", counter_block = "56a157cc8891cb8a9860a207705ee6ce", message = "3d1866e76c8e2c7b0118c034f78a4e14", result = "80f78999258c5e0fe338cd7a3726b38c"},
}
local BLOCKS = {
  {key = "000102030405060708090a0b0c0d0e0f", block = "00112233445566778899aabbccddeeff", result = "69c4e0d86a7b0430d8cdb78070b4c55a"},
  {key = "000102030405060708090a0b0c0d0e0f1011121314151617", block = "00112233445566778899aabbccddeeff", result = "dda97ca4864cdfe06eaf70a0ec0d7191"},
  {key = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", block = "00112233445566778899aabbccddeeff", result = "8ea2b7ca516745bfeafc49904b496089"},
}

-- Every name of the encryption runs the same AES-GCM (SP 800-38D); decryption gives the
-- plaintext back with the tag computed over header and ciphertext.
local ENCRYPT = {E.aead_encrypt, E.aesgcm_encrypt, E.aes_encrypt, A.gcm_encrypt}
local DECRYPT = {E.aead_decrypt, E.aesgcm_decrypt, E.aes_decrypt, A.gcm_decrypt}
for i, case in ipairs(GCMS) do
  local what = string.format("case %d (key %d, iv %d, header %d, data %d)", i, #case.key // 2, #case.iv // 2, #case.header // 2, #case.plaintext // 2)
  for f = 1, #ENCRYPT do
    local c, tag = ENCRYPT[f](X(case.key), X(case.plaintext), X(case.iv), X(case.header))
    check_eq(hexof(c), case.ciphertext, "ciphertext " .. what)
    check_eq(hexof(tag), case.tag, "tag " .. what)
    local p, tag2 = DECRYPT[f](X(case.key), c, X(case.iv), X(case.header))
    check_eq(hexof(p), case.plaintext, "plaintext back " .. what)
    check(tag2 == tag, "decryption tag " .. what)
  end
end
for _, case in ipairs(GCM_DECRYPT_ONLY) do
  local p, tag = A.gcm_decrypt(X(case.key), X(case.ciphertext), X(case.iv), X(case.header))
  check_eq(hexof(p), case.decrypt_plaintext, "decrypt-only plaintext")
  check_eq(hexof(tag), case.decrypt_tag, "decrypt-only tag")
end
-- Published GCM cases: test case 4 (12-byte IV) and its hashed IVs of cases 5 and 6.
local k4 = X("feffe9928665731c6d6a8f9467308308")
local p4 = X("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39")
local h4 = X("feedfacedeadbeeffeedfacedeadbeefabaddad2")
local PUBLISHED = {
  {"cafebabefacedbaddecaf888", "5bc94fbc3221a5db94fae95ae7121a47"},
  {"cafebabefacedbad", nil},  -- 8 bytes: below the 12-byte minimum of these functions
  {"9313225df88406e555909c5aff5269aa6a7a9538534f7da1e4c303d2a318a728c3c0c95156809539fcf0e2429a6b525416aedbf5a0de6a57a637b39b", "619cc5aefffe0bfa462af43c1699d050"},
}
for _, case in ipairs(PUBLISHED) do
  if case[2] then
    local _, tag = E.aead_encrypt(k4, p4, X(case[1]), h4)
    check_eq(hexof(tag), case[2], "published tag, iv of " .. (#case[1] // 2))
  else
    check_fails(function() E.aead_encrypt(k4, p4, X(case[1]), h4) end, "ECDH encryption aborted", "8-byte iv")
  end
end
-- A tag over a changed ciphertext or header differs: the caller's comparison catches it.
local c4, t4 = E.aead_encrypt(k4, p4, X("cafebabefacedbaddecaf888"), h4)
local _, forged = E.aead_decrypt(k4, X("00") .. c4:sub(2, #c4), X("cafebabefacedbaddecaf888"), h4)
check(forged ~= t4, "changed ciphertext, other tag")
local _, other_header = E.aead_decrypt(k4, c4, X("cafebabefacedbaddecaf888"), O.from_string("other"))
check(other_header ~= t4, "changed header, other tag")

-- Sizes: keys of 16, 24 or 32 bytes, IVs of 12 bytes or more.
local key16, iv12 = X(string.rep("11", 16)), X(string.rep("22", 12))
local REFUSED = {
  {X(string.rep("11", 20)), iv12}, {X(string.rep("11", 15)), iv12}, {X(string.rep("11", 33)), iv12},
  {O.new(), iv12}, {key16, X(string.rep("22", 11))}, {key16, O.new()},
}
for i, case in ipairs(REFUSED) do
  check_fails(function() E.aead_encrypt(case[1], "data", case[2], O.new()) end, "ECDH encryption aborted", "encrypt refusal " .. i)
  check_fails(function() A.gcm_encrypt(case[1], "data", case[2], O.new()) end, "ECDH encryption aborted", "gcm_encrypt refusal " .. i)
  check_fails(function() E.aead_decrypt(case[1], "data", case[2], O.new()) end, "ECDH decryption aborted", "decrypt refusal " .. i)
  check_fails(function() A.gcm_decrypt(case[1], "data", case[2], O.new()) end, "ECDH decryption aborted", "gcm_decrypt refusal " .. i)
end
local c, tag = E.aead_encrypt(key16, O.from_string("plain text"), iv12, O.new())
check_eq(#c, 10, "ciphertext as long as the plaintext")
check_eq(#tag, 16, "16-byte tag")
local p, tag2 = E.aead_decrypt(key16, c, iv12, nil)
check_eq(p:string(), "plain text", "empty header, round trip")
check(tag2 == tag, "nil header is the empty header")

-- Counter mode: one block per call.
for _, case in ipairs(BLOCKS) do
  if #case.key ~= 48 then  -- counter mode takes 16- and 32-byte keys only
    local zeros = X(string.rep("00", 16))
    check_eq(hexof(A.ctr(X(case.key), zeros, X(case.block))), case.result, "zeros give AES(key, counter block)")
  end
end
for _, case in ipairs(CTRS) do
  check_eq(hexof(A.ctr_process(X(case.key), X(case.message), X(case.counter_block))), case.result, "ctr vector")
end
local ckey, civ = X(string.rep("0f", 32)), X("000102030405060708090a0b0c0d0e0f")
for _, size in ipairs({1, 15, 16, 17, 32, 100}) do
  local m = O.from_string(string.rep("m", size))
  local once = A.ctr(ckey, m, civ)
  check_eq(#once, size, "length kept, " .. size)
  check(A.ctr(ckey, once, civ) == m, "twice gives the message back, " .. size)
  if size > 16 then
    check(once:sub(17, size) == m:sub(17, size), "bytes past the first block unchanged, " .. size)
    check(once:sub(1, 16) ~= m:sub(1, 16), "first block changed, " .. size)
  end
end
-- A 12 to 15 byte IV is followed by zero bytes in the counter block.
local iv13 = X("000102030405060708090a0b0c")
check(A.ctr(ckey, "sixteen bytes!!!", iv13) == A.ctr(ckey, "sixteen bytes!!!", iv13 .. X("000000")), "short IV zero-filled")
check(A.ctr(ckey, "m", civ .. X("ffff")) == A.ctr(ckey, "m", civ), "only the first 16 IV bytes count")
for i, case in ipairs({{X(string.rep("11", 24)), civ}, {X(string.rep("11", 20)), civ}, {key16, X(string.rep("22", 11))}}) do
  check_fails(function() A.ctr_process(case[1], "m", case[2]) end, "AES-CTR process aborted", "ctr refusal " .. i)
end
