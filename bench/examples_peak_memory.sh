#!/usr/bin/env bash
# Peak memory (maximum resident set, KB) of the example contracts, one run each, as the
# example tests run them. Run from the top folder.
#   bench/examples_peak_memory.sh [QUILLON]
set -euo pipefail
QUILLON=$(realpath "${1:-build/cli/quillon}")
SEED="rngseed=hex:$(printf '0%.0s' $(seq 128))"
report=$(mktemp)
trap 'rm -f "$report"' EXIT
cd examples
while read -r script args; do
  /usr/bin/time -o "$report" -f %M "$QUILLON" -c "verbose=0,$SEED" $args "$script" >/dev/null 2>&1 || true
  printf '%-28s %6s KB\n' "$script" "$(tail -1 "$report")"
done <<'LIST'
keypair.qs
sign.qs -k alice_keys.json -a message.json
verify.qs -a signed_by_alice.json
encrypt.qs -k alice_keys.json -a for_bob.json
decrypt.qs -k bob_keys.json -a secret_for_bob.json
ethereum.qs -a ethereum_transfer.json
bitcoin_testnet.qs -a bitcoin_unspent.json
secshare_split.qs -a vault_code.json
secshare_compose.qs -a three_shares.json
dp3t_broadcast.qs -a day_key.json
dp3t_trace.qs -a heard_ids.json
credential_sign.qs -k credential_issuer.json -a credential_request.json
credential_prove.qs -k credential_alice_keys.json -a credential_alice.json
credential_verify.qs -a credential_proof.json
w3c_sign.qs -k alice_keys.json -a w3c_credential.json
w3c_verify.qs -a w3c_signed.json
reflow_seal.qs -a reflow_document.json
reflow_sign.qs -k reflow_alice_keys.json -a reflow_sealed.json
reflow_verify.qs -a reflow_signed.json
petition/count.qs -k petition/paula_keys.json -a petition/refused.json
LIST
