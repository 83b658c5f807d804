// The Ethereum scenario checked with ethers: our signed transactions parse and recover to our
// address on our chain id, ethers' signed transactions pass our check, and ethers' ABI coder
// gives the same call data and reads the same return values.
'use strict';
const { ethers } = require('ethers');
const { run, example, check, SEED } = require('./support/run.cjs');

const conf = 'verbose=0,' + SEED;
const lower = (text) => text.toLowerCase();

// The example: a fresh key sends one ether on chain 11155111.
{
  const data = require(example('ethereum_transfer.json'));
  const out = run(example('ethereum.qs'), { conf, data: example('ethereum_transfer.json') });
  const tx = ethers.Transaction.from('0x' + out.signed_ethereum_transaction);
  check(lower(tx.from) === '0x' + out.ethereum_address, 'the sender recovered by ethers is our address');
  check(tx.chainId === 11155111n, 'chain id 11155111');
  check(tx.type === 0 && tx.nonce === 0 && tx.gasLimit === 21000n && tx.gasPrice === 20000000000n, 'legacy fields');
  check(tx.to === data.receiver && tx.value === ethers.parseEther('1'), 'destination and one ether');
}

// A stored text on a chain id beyond single precision.
{
  const contract = `rule check version 2.0.0
Scenario 'ethereum': store a text
Given I have a 'gas price'
and I have a 'gas limit'
and I have a 'ethereum nonce'
and I have a 'ethereum address' named 'storage'
and I have a 'string' named 'message'
When I create the ethereum key
and I create the ethereum address
and I create the ethereum transaction to 'storage'
and I use the ethereum transaction to store 'message'
and I create the signed ethereum transaction for chain '1313161554'
Then print the 'ethereum address'
and print the 'signed ethereum transaction'
`;
  const message = 'A text of more than thirty-two bytes, stored by a contract call.';
  const data = { gas_price: '1000000000', gas_limit: '100000', ethereum_nonce: '7', storage: '0x' + '35'.repeat(20), message };
  const out = run(contract, { conf, data });
  const tx = ethers.Transaction.from('0x' + out.signed_ethereum_transaction);
  const store = new ethers.Interface(['function store(bytes)']);
  check(lower(tx.from) === '0x' + out.ethereum_address, 'store: sender is our address');
  check(tx.chainId === 1313161554n, 'store: chain id 1313161554 exactly');
  check(tx.value === 0n && tx.nonce === 7, 'store: no value, nonce 7');
  check(tx.data === store.encodeFunctionData('store', [ethers.toUtf8Bytes(message)]), 'store: call data of store(bytes)');
}

// Transactions signed by ethers pass our check, and fail with another key.
{
  const chains = [1, 1337, 11155111, 1313161554, 5, 137, 1, 10, 42161, 56];
  const wallets = chains.map((_, i) => new ethers.Wallet(ethers.zeroPadValue(ethers.toBeHex(1000 + i), 32)));
  const txs = wallets.map((w, i) => w.signTransaction({
    type: 0, chainId: chains[i], nonce: i, gasPrice: 10n ** 9n,
    gasLimit: 21000n, to: '0x' + '35'.repeat(20), value: BigInt(i) * 10n ** 15n, data: i % 2 ? '0x1234' : '0x',
  }));
  const script = `
local cases = JSON.decode(DATA).cases
local res = {}
for i, c in ipairs(cases) do
  local tx = ETH.decodeTransaction(O.from_hex(c.tx:sub(3)))
  local pk = O.from_hex(c.pk:sub(3))
  local other = O.from_hex(cases[i % #cases + 1].pk:sub(3))
  local ok, other_ok = ETH.verifySignatureTransaction(pk, tx), ETH.verifySignatureTransaction(other, tx)
  local chain = ((tx.v - BIG.new(35)) / BIG.new(2)):decimal()
  tx.v = tx.v:parity() and tx.v + BIG.new(1) or tx.v - BIG.new(1)
  res[i] = { ok = ok, other = other_ok, flipped = ETH.verifySignatureTransaction(pk, tx), chain = chain }
end
print(JSON.encode(res))
`;
  const signed = Promise.all(txs);
  signed.then((list) => {
    const cases = list.map((tx, i) => ({ tx, pk: wallets[i].signingKey.publicKey }));
    const res = run('ETH = require("crypto_ethereum")\n' + script, { lua: true, conf: 'verbose=0', data: { cases } });
    const parities = new Set();
    res.forEach((r, i) => {
      const tx = ethers.Transaction.from(cases[i].tx);
      parities.add(tx.signature.yParity);
      check(r.ok === true, `ethers transaction ${i} (v parity ${tx.signature.yParity}) passes our check`);
      check(r.other === false, `ethers transaction ${i} fails with another key`);
      check(r.flipped === false, `ethers transaction ${i} fails with the other parity in v`);
      check(r.chain === tx.chainId.toString(), `ethers transaction ${i}: chain id ${tx.chainId}`);
    });
    check(parities.size === 2, 'both parities of v were checked');
  }).catch((e) => { console.error(e); process.exitCode = 1; });
}

// Addresses of ethers' keys, from both forms of the public key, with the EIP-55 checksum.
{
  const wallets = ['01', 'fe' + 'ff'.repeat(30) + '00', '46'.repeat(32)].map((k) => new ethers.Wallet('0x' + k.padStart(64, '0')));
  const keys = wallets.map((w) => ({ full: w.signingKey.publicKey, short: w.signingKey.compressedPublicKey }));
  const script = `ETH = require("crypto_ethereum")
local res = {}
for i, k in ipairs(JSON.decode(DATA).keys) do
  res[i] = { ETH.checksum_address(ETH.address_from_public_key(O.from_hex(k.full:sub(3)))),
             ETH.checksum_address(ETH.address_from_public_key(O.from_hex(k.short:sub(3)))) }
end
print(JSON.encode(res))
`;
  const res = run(script, { lua: true, conf: 'verbose=0', data: { keys } });
  res.forEach((r, i) => check(r[0] === wallets[i].address && r[1] === wallets[i].address, 'address ' + wallets[i].address));
}

// Call data of the ERC-20 functions, the faucet and store(bytes), and return values.
{
  const erc20 = new ethers.Interface([
    'function balanceOf(address) returns (uint256)', 'function transfer(address,uint256) returns (bool)',
    'function approve(address,uint256) returns (bool)', 'function allowance(address,address) returns (uint256)',
    'function transferFrom(address,address,uint256) returns (bool)', 'function decimals() returns (uint8)',
    'function name() returns (string)', 'function symbol() returns (string)', 'function totalSupply() returns (uint256)',
  ]);
  const faucet = new ethers.Interface(['function transfer(address)']);
  const store = new ethers.Interface(['function store(bytes)']);
  const a = '0x7E5F4552091A69125d5DfCb7b8C2659029395Bdf';
  const b = '0x' + '35'.repeat(20);
  const big = (2n ** 256n - 1n).toString();
  const coder = ethers.AbiCoder.defaultAbiCoder();
  const returns = {
    balanceOf: coder.encode(['uint256'], [123456789012345678901234567890n]),
    transfer: coder.encode(['bool'], [true]),
    decimals: coder.encode(['uint8'], [18]),
    name: coder.encode(['string'], ['Quillon Token, a name longer than one word of the ABI']),
    symbol: coder.encode(['string'], ['QLN']),
  };
  const script = `ETH = require("crypto_ethereum")
local d = JSON.decode(DATA)
local A, B = O.from_hex(d.a:sub(3)), O.from_hex(d.b:sub(3))
local r = d.returns
print(JSON.encode({
  balanceOf = ETH.erc20.balanceOf(A):hex(),
  transfer = ETH.erc20.transfer(A, BIG.from_decimal(d.big)):hex(),
  approve = ETH.erc20.approve(d.a, 1000):hex(),
  allowance = ETH.erc20.allowance(A, B):hex(),
  transferFrom = ETH.erc20.transferFrom(A, B, "1000000000000000000"):hex(),
  decimals = ETH.erc20.decimals():hex(),
  name = ETH.erc20.name():hex(),
  symbol = ETH.erc20.symbol():hex(),
  totalSupply = ETH.erc20.totalSupply():hex(),
  faucet = ETH.faucet.transfer(B):hex(),
  store = ETH.make_storage_data(O.from_string(d.text)):hex(),
  store_empty = ETH.make_storage_data(O.new()):hex(),
  ret_balance = ETH.erc20return.balanceOf(r.balanceOf)[1]:decimal(),
  ret_transfer = ETH.erc20return.transfer(r.transfer)[1],
  ret_decimals = ETH.erc20return.decimals(r.decimals)[1]:decimal(),
  ret_name = ETH.erc20return.name(r.name)[1]:string(),
  ret_symbol = ETH.erc20return.symbol(r.symbol)[1]:string(),
}))
`;
  const text = 'x'.repeat(64);
  const out = run(script, { lua: true, conf: 'verbose=0', data: { a, b, big, text, returns } });
  const want = {
    balanceOf: erc20.encodeFunctionData('balanceOf', [a]),
    transfer: erc20.encodeFunctionData('transfer', [a, BigInt(big)]),
    approve: erc20.encodeFunctionData('approve', [a, 1000]),
    allowance: erc20.encodeFunctionData('allowance', [a, b]),
    transferFrom: erc20.encodeFunctionData('transferFrom', [a, b, 10n ** 18n]),
    decimals: erc20.encodeFunctionData('decimals', []),
    name: erc20.encodeFunctionData('name', []),
    symbol: erc20.encodeFunctionData('symbol', []),
    totalSupply: erc20.encodeFunctionData('totalSupply', []),
    faucet: faucet.encodeFunctionData('transfer', [b]),
    store: store.encodeFunctionData('store', [ethers.toUtf8Bytes(text)]),
    store_empty: store.encodeFunctionData('store', ['0x']),
  };
  for (const [name, data] of Object.entries(want)) check('0x' + out[name] === data, 'call data of ' + name);
  check(out.ret_balance === '123456789012345678901234567890', 'balanceOf return value');
  check(out.ret_transfer === true, 'transfer return value');
  check(out.ret_decimals === '18', 'decimals return value');
  check(out.ret_name === 'Quillon Token, a name longer than one word of the ABI', 'name return value');
  check(out.ret_symbol === 'QLN', 'symbol return value');
}
