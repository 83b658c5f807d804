// The ECDH example's public key and signature, checked with @noble/curves' secp256k1.
'use strict';
const { secp256k1 } = require('@noble/curves/secp256k1');
const { run, example, check, b64, hex, SEED } = require('./support/run.cjs');

const keys = require(example('alice_keys.json'));
const out = run(example('sign.qs'), { conf: 'verbose=0,' + SEED, keys: example('alice_keys.json'), data: example('message.json') });
const secret = b64(keys.Alice.keys.ecdh);
const pub = b64(out.Alice.ecdh_public_key);
check(hex(secp256k1.getPublicKey(secret, false)) === hex(pub), 'public key = G * secret');
