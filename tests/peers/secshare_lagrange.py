# Shamir shares over the prime 2^256 - 189, checked both ways with our own Lagrange interpolation:
# the shares our "create the secret shares" statement prints recombine to the secret from any
# quorum of them (and not from fewer), and shares made here are recombined by our "compose"
# statement.
import itertools
import secrets
import tempfile

from support.run import Checks, quillon

P = 2**256 - 189
check = Checks()

SPLIT = """rule check version 2.0.0
rule input encoding hex
rule output encoding hex
Scenario 'secshare': split
Given I have a 'hex' named 'secret'
When I create the secret shares of 'secret' with '{total}' quorum '{quorum}'
Then print the 'secret shares'
"""

COMPOSE = """rule check version 2.0.0
rule input encoding hex
rule output encoding hex
Scenario 'secshare': compose
Given I have a 'secret shares'
When I compose the secret using 'secret shares'
Then print the 'secret'
"""


def interpolate_at_zero(shares):
    total = 0
    for i, (xi, yi) in enumerate(shares):
        num, den = 1, 1
        for j, (xj, _) in enumerate(shares):
            if j != i:
                num = num * -xj % P
                den = den * (xi - xj) % P
        total = (total + yi * num * pow(den, -1, P)) % P
    return total


def hex_of(n):
    # The shortest big-endian form, as our BIGs print.
    return n.to_bytes(max(1, (n.bit_length() + 7) // 8), "big").hex()


def make_shares(secret, total, quorum):
    coefficients = [secret] + [secrets.randbelow(P) for _ in range(quorum - 1)]
    xs = set()
    while len(xs) < total:
        xs.add(secrets.randbelow(P - 1) + 1)
    return [(x, sum(a * pow(x, k, P) for k, a in enumerate(coefficients)) % P) for x in xs]


SECRETS = [P - 1, 1, int.from_bytes(b"open sesame 4711", "big")] + \
          [secrets.randbelow(P - 2**248) + 2**248 for _ in range(3)]

with tempfile.TemporaryDirectory() as work:
    for secret, (total, quorum) in zip(SECRETS, [(5, 3), (2, 1), (6, 4), (7, 2), (5, 3), (9, 5)]):
        name = "secret %s..., %d shares, quorum %d" % (hex_of(secret)[:8], total, quorum)
        out = quillon(work, SPLIT.format(total=total, quorum=quorum), {"secret": hex_of(secret)})
        shares = [(int(s["x"], 16), int(s["y"], 16)) for s in out["secret_shares"]]
        check(len(shares) == total and len({x for x, _ in shares}) == total
              and all(0 < x < P and 0 <= y < P for x, y in shares), name + ": distinct shares in the field")
        check(all(interpolate_at_zero(list(c)) == secret for c in itertools.combinations(shares, quorum)),
              name + ": every quorum of our shares recombines here")
        if quorum > 1:
            check(all(interpolate_at_zero(list(c)) != secret
                      for c in itertools.combinations(shares, quorum - 1)),
                  name + ": fewer shares do not")

        made = make_shares(secret, total, quorum)
        for subset in (made[:quorum], made[total - quorum:], made):
            data = {"secret_shares": [{"x": hex_of(x), "y": hex_of(y)} for x, y in subset]}
            composed = quillon(work, COMPOSE, data)["secret"]
            check(int(composed, 16) == secret, name + ": %d of our peer's shares compose" % len(subset))
check.exit()
