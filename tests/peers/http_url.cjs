// Request URLs checked with Node's WHATWG URL parser: every URL we build parses, keeps its
// host, path and fragment, and searchParams.get(name) returns each value as it was given.
'use strict';
const { run, example, check } = require('./support/run.cjs');

// Values that would break an unescaped query: separators, the fragment mark, blanks, plus
// (a blank in form encoding), non-ASCII text, control characters and the unreserved set.
const VALUES = [
  'a&admin=1', 'x y', 'a#b', 'a+b', '?&=;,/:@!$\'()*', 'Zoë 日本 €', 'tab\there\nnewline',
  'Az09-._~', 'MixedCase/Token==', '"quoted" <tag> [x] {y} |\\^`',
];
const BASES = [
  { url: 'https://Example.COM/Path/To', host: 'example.com', pathname: '/Path/To', hash: '' },
  { url: 'http://127.0.0.1/api?fixed=1', host: '127.0.0.1', pathname: '/api', hash: '', fixed: '1' },
  { url: 'http://[::1]/x#Section?not-query', host: '[::1]', pathname: '/x', hash: '#Section?not-query' },
  { url: 'http://[::ffff:1.2.3.4]', host: '[::ffff:102:304]', pathname: '/', hash: '' },
];

function contract(names) {
  const lines = ["rule check version 2.0.0", "Scenario 'http': requests", "Given I have a 'string' named 'address'"];
  for (const name of names) lines.push(`and I have a 'string' named '${name}'`);
  lines.push("When I create the url from 'address'");
  for (const name of names) lines.push(`and I append '${name}' as http request to 'url'`);
  lines.push("Then print the 'url'");
  return lines.join('\n') + '\n';
}

const names = VALUES.map((_, i) => 'v' + i);
for (const base of BASES) {
  const data = { address: base.url };
  names.forEach((name, i) => { data[name] = VALUES[i]; });
  const built = run(contract(names), { conf: 'verbose=0', data }).url;
  let url;
  try { url = new URL(built); } catch (e) { check(false, 'URL parses ' + built + ': ' + e.message); continue; }
  check(url.host === base.host && url.pathname === base.pathname && url.hash === base.hash,
        'host, path and fragment kept: ' + base.url);
  if (base.fixed) check(url.searchParams.get('fixed') === base.fixed, 'the existing parameter stays: ' + base.url);
  const wrong = names.filter((name, i) => url.searchParams.get(name) !== VALUES[i]);
  check(wrong.length === 0, 'searchParams.get returns every value: ' + base.url + (wrong.length ? ' (not ' + wrong.join() + ')' : ''));
  check(url.searchParams.getAll('admin').length === 0, 'no injected parameter: ' + base.url);
}

// Escapes already in a value are read as such.
{
  const data = { address: 'http://h', v: '100%25%20sure%2b' };
  const url = new URL(run(contract(['v']), { conf: 'verbose=0', data }).url);
  check(url.searchParams.get('v') === '100% sure+', 'existing escapes decode as written');
}

// The example's request.
{
  const out = run(example('w3c_verify.qs'), { conf: 'verbose=0', data: example('w3c_signed.json') });
  const url = new URL(out.url);
  const vc = require(example('w3c_signed.json')).my_vc;
  check(url.origin + url.pathname === vc.issuer, 'the example asks the issuer');
  check(url.searchParams.get('credential') === vc.id && url.searchParams.get('holder') === vc.credentialSubject.id,
        'the example carries the two values');
}
