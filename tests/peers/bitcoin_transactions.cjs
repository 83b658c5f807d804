// Bitcoin transactions, addresses and WIF keys of the bitcoin scenario, checked with bitcoinjs-lib
// (parsing, BIP 143 signature hashes, strict DER, addresses) and @noble/curves (ECDSA, keys).
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const bitcoin = require('bitcoinjs-lib');
const bs58check = require('bs58check');
const { secp256k1 } = require('@noble/curves/secp256k1');
const { run, check, hex, SEED } = require('./support/run.cjs');

const fixtures = path.join(process.env.QUILLON_SOURCE, 'tests', 'contracts', 'bitcoin');
const NETWORK = { bc: bitcoin.networks.bitcoin, tb: bitcoin.networks.testnet };
const fromHex = (text) => Buffer.from(text, 'hex');

// Satoshi of a decimal bitcoin text, exactly.
function satoshi(text) {
  const [whole, fraction = ''] = String(text).split('.');
  return Number(BigInt(whole || '0') * 100000000n + BigInt((fraction + '00000000').slice(0, 8)));
}

// Every input of a signed raw transaction: its BIP 143 hash recomputed, its signature decoded with
// strict DER and verified against the witness key, which must hash to the spent output's program.
function checkSigned(name, rawHex, spent) {
  const tx = bitcoin.Transaction.fromHex(rawHex);
  check(tx.toHex() === rawHex, `${name}: bitcoinjs-lib writes the parsed transaction back unchanged`);
  let verified = 0;
  let short = 0;
  tx.ins.forEach((input, i) => {
    const [sigBytes, pubkey] = input.witness;
    const program = bitcoin.address.fromBech32(spent[i].address).data;
    const scriptCode = bitcoin.payments.p2pkh({ hash: program }).output;
    const hash = tx.hashForWitnessV0(i, scriptCode, spent[i].value, bitcoin.Transaction.SIGHASH_ALL);
    const { signature, hashType } = bitcoin.script.signature.decode(sigBytes);
    // 30 len 02 rlen r 02 slen s: an integer under 32 bytes had leading zero bytes dropped.
    if (sigBytes[3] < 32 || sigBytes[5 + sigBytes[3]] < 32) short++;
    const keyOwns = hex(bitcoin.crypto.hash160(pubkey)) === hex(program);
    const valid = secp256k1.verify(signature, hash, pubkey, { lowS: true });
    if (hashType === 1 && keyOwns && valid) verified++;
  });
  check(verified === tx.ins.length, `${name}: every input's signature verifies (${short} with r or s shortened below 32 bytes)`);
  return tx;
}

function fixture(name) {
  const dir = path.join(fixtures, name);
  const data = require(path.join(dir, 'data.json'));
  const keys = fs.existsSync(path.join(dir, 'keys.json')) ? path.join(dir, 'keys.json') : undefined;
  const out = run(path.join(dir, 'contract.qs'), { conf: 'verbose=0,' + SEED, keys, data });
  return { data, out };
}

// The fixtures' transactions: inputs, outputs to the recipient and the change.
function checkFixture(name, unspentKey, rawKey, recipientKey) {
  const { data, out } = fixture(name);
  const spent = data[unspentKey].map((u) => ({ address: u.address, value: satoshi(u.amount ?? u.value) }));
  const amount = Number(data.satoshi_amount);
  const fee = Number(data.satoshi_fee);
  // Inputs are taken in order while they fall short of amount and fee.
  const used = [];
  let total = 0;
  for (const u of spent) {
    if (total >= amount + fee) break;
    used.push(u);
    total += u.value;
  }
  const tx = checkSigned(name, out[rawKey], used);
  check(tx.ins.length === used.length, `${name}: ${used.length} inputs, taken in order`);
  const recipient = bitcoin.address.fromBech32(data[recipientKey]);
  const script = Buffer.concat([Buffer.from([recipient.version === 0 ? 0 : 0x50 + recipient.version, recipient.data.length]), recipient.data]);
  check(hex(tx.outs[0].script) === hex(script) && tx.outs[0].value === amount, `${name}: the recipient's output`);
  const change = total - amount - fee;
  if (change > 0) {
    const back = bitcoin.address.toOutputScript(used[0].address, NETWORK[used[0].address.slice(0, 2)]);
    check(tx.outs.length === 2 && hex(tx.outs[1].script) === hex(back) && tx.outs[1].value === change, `${name}: change of ${change} to the first input's address`);
  } else {
    check(tx.outs.length === 1, `${name}: no change output`);
  }
  check(tx.version === 2 && tx.locktime === 0 && tx.ins.every((i) => i.sequence === 0xffffffff), `${name}: version, sequences, lock time`);
}

checkFixture('transaction_with_change', 'testnet_unspent', 'testnet_raw_transaction', 'recipient');
checkFixture('transaction_exact', 'testnet_unspent', 'testnet_raw_transaction', 'recipient');
checkFixture('transaction_to_taproot', 'testnet_unspent', 'testnet_raw_transaction', 'recipient');
checkFixture('transaction_bitcoin', 'bitcoin_unspent', 'bitcoin_raw_transaction', 'payee');

// Many inputs, unseeded: fresh nonces on every run, so DER lengths vary.
const WIF = 'cRH7KEhW8ytgG7RbK18i5cAG2FesdjNUKMbtDgNiyVvtgTzdB22n';
const secret = bs58check.decode(WIF).slice(1, 33);
const pubkey = Buffer.from(secp256k1.getPublicKey(secret, true));
const own = bitcoin.payments.p2wpkh({ pubkey, network: bitcoin.networks.testnet }).address;
const contract = `rule check version 2.0.0
Scenario 'bitcoin': pay from many unspent outputs
Given I am 'Alice'
and I have my 'keys'
and I have a 'testnet address' named 'recipient'
and I have a 'satoshi amount'
and I have a 'satoshi fee'
and I have a 'testnet unspent'
When I create the testnet transaction
and I sign the testnet transaction
and I create the testnet raw transaction
Then print the 'testnet raw transaction' as 'hex'
`;
for (const n of [1, 10, 100]) {
  const unspent = [];
  for (let i = 0; i < n; i++) {
    unspent.push({ address: own, amount: `0.${String(1000 + i * 37).padStart(8, '0')}`, txid: hex(secp256k1.utils.randomPrivateKey()), vout: i });
  }
  const total = unspent.reduce((a, u) => a + satoshi(u.amount), 0);
  const data = { recipient: 'tb1qaj36dd0zv60f37jm2yc3p5fp4r5jl48ql5tkxv', satoshi_amount: String(total - 500 - n * 100), satoshi_fee: String(n * 100), testnet_unspent: unspent };
  const out = run(contract, { conf: 'verbose=0', keys: { Alice: { keys: { testnet: WIF } } }, data });
  const tx = checkSigned(`${n} inputs`, out.testnet_raw_transaction, unspent.map((u) => ({ address: u.address, value: satoshi(u.amount) })));
  check(tx.ins.length === n && tx.outs[1].value === 500, `${n} inputs: all spent, 500 satoshi of change`);
}

// Keys and addresses: the WIF's secret gives our public key, whose hash gives our addresses.
const keys = run(path.join(fixtures, 'keys_create', 'contract.qs'), { conf: 'verbose=0,' + SEED });
const created = bs58check.decode(keys.keys.testnet);
check(created.length === 34 && created[0] === 0xef && created[33] === 1, 'testnet WIF: version ef, compressed');
const createdPub = secp256k1.getPublicKey(created.slice(1, 33), true);
check(hex(createdPub) === keys.testnet_public_key, 'public key = G * WIF secret');
check(bitcoin.payments.p2wpkh({ pubkey: fromHex(keys.testnet_public_key), network: bitcoin.networks.testnet }).address === keys.testnet_address, 'testnet address of the public key');
const imported = fixture('key_import').out;
const mainSecret = bs58check.decode(imported.keys.bitcoin);
check(mainSecret[0] === 0x80 && hex(mainSecret.slice(1, 33)) === hex(secret), 'bitcoin WIF holds the imported test network secret');
check(bitcoin.payments.p2wpkh({ pubkey, network: bitcoin.networks.bitcoin }).address === imported.bitcoin_address, 'bitcoin address of the same key');
const testSecret = fromHex(require(path.join(fixtures, 'key_import', 'data.json')).secret);
const testPub = secp256k1.getPublicKey(testSecret, true);
check(bitcoin.payments.p2wpkh({ pubkey: Buffer.from(testPub), network: bitcoin.networks.testnet }).address === imported.testnet_address, 'testnet address of the hex secret');
