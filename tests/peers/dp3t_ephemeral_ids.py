# The identifiers of a day, re-derived with the cryptography package: the key of the day is
# HMAC-SHA256 of the broadcast key under the secret day key, and the identifiers are the
# successive 16-byte blocks of AES-256-CTR with a zero IV over zero bytes, one more than the
# epochs of the day. The renewed day key is SHA-256 of the previous one, and tracing lists an
# infected key once for each time one of its identifiers was heard.
import math
import secrets
import tempfile

from cryptography.hazmat.primitives import hashes, hmac
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

from support.run import Checks, quillon

BROADCAST = "broadcast key of the peer check"
check = Checks()

IDS = """rule check version 2.0.0
rule input encoding hex
rule output encoding hex
Scenario 'dp3t': identifiers
Given I have a 'hex' named 'secret day key'
and I have a 'string' named 'broadcast key'
and I have a 'number' named 'epoch'
When I renew the secret day key to a new day
and I create the ephemeral ids for today
Then print the 'secret day key'
and print the 'ephemeral ids'
"""

TRACE = """rule check version 2.0.0
rule input encoding hex
rule output encoding hex
Scenario 'dp3t': tracing
Given I have a 'hex array' named 'list of infected'
and I have a 'hex array' named 'ephemeral ids'
and I have a 'string' named 'broadcast key'
and I have a 'number' named 'epoch'
When I create the proximity tracing of infected ids
Then print the 'proximity tracing'
"""


def sha256(data):
    digest = hashes.Hash(hashes.SHA256())
    digest.update(data)
    return digest.finalize()


def identifiers(day_key, epoch):
    tag = hmac.HMAC(day_key, hashes.SHA256())
    tag.update(BROADCAST.encode())
    count = math.floor(1440 / epoch) + 1
    stream = Cipher(algorithms.AES(tag.finalize()), modes.CTR(bytes(16))).encryptor()
    blocks = stream.update(bytes(16 * count)) + stream.finalize()
    return [blocks[16 * i:16 * i + 16].hex() for i in range(count)]


with tempfile.TemporaryDirectory() as work:
    days = {}
    for epoch in (15, 7.5, 60, 1440, 1, 5):
        day_key = secrets.token_bytes(32)
        out = quillon(work, IDS, {"secret_day_key": day_key.hex(), "broadcast_key": BROADCAST,
                                  "epoch": epoch})
        renewed = sha256(day_key)
        check(out["secret_day_key"] == renewed.hex(), "epoch %s: the day key renewed by SHA-256" % epoch)
        want = identifiers(renewed, epoch)
        check(out["ephemeral_ids"] == want, "epoch %s: %d identifiers, in order" % (epoch, len(want)))
        days[renewed.hex()] = want

    # Heard: some identifiers of two of the keys, one of them twice, and strangers.
    keys = list(days)
    heard = [days[keys[0]][3], secrets.token_hex(16), days[keys[0]][3], days[keys[0]][50],
             days[keys[2]][0], secrets.token_hex(16)]
    infected = [keys[2], secrets.token_hex(32), keys[0], keys[1]]
    want = []
    for key in infected:
        for identifier in identifiers(bytes.fromhex(key), 15):
            want += [key] * heard.count(identifier)
    out = quillon(work, TRACE, {"list_of_infected": infected, "ephemeral_ids": heard,
                                "broadcast_key": BROADCAST, "epoch": 15})
    check(out["proximity_tracing"] == want, "tracing: %d matches, in order" % len(want))
check.exit()
