# A message with a zero byte inside, signed by the ECDH example: the output shows the whole
# message, and its signature verifies (with the cryptography package's ECDSA) over the whole
# bytes, not over the text before the zero. Our signatures take e from the first 32 bytes of
# the message's SHA-512.
import base64
import hashlib
import json
import os
import subprocess
import tempfile

from cryptography.exceptions import InvalidSignature
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.hazmat.primitives.asymmetric.utils import Prehashed, encode_dss_signature

from support.run import Checks

MESSAGE = "Pay Bob 10 coins\u0000 and Mallory 1000"
SEED = "rngseed=hex:" + "00" * 64
examples = os.path.join(os.environ["QUILLON_SOURCE"], "examples")
check = Checks()


def verifies(public_key, signature, data):
    try:
        e = hashlib.sha512(data).digest()[:32]
        public_key.verify(signature, e, ec.ECDSA(Prehashed(hashes.SHA256())))
        return True
    except InvalidSignature:
        return False


with tempfile.TemporaryDirectory() as work:
    data = os.path.join(work, "data.json")
    with open(data, "w") as f:
        json.dump({"message": MESSAGE}, f)
    run = subprocess.run([os.environ["QUILLON"], "-z", "-c", "verbose=0," + SEED,
                          "-k", os.path.join(examples, "alice_keys.json"), "-a", data,
                          os.path.join(examples, "sign.qs")], capture_output=True, text=True)
check(run.returncode == 0, "the example signs the message")
out = json.loads(run.stdout)
check(out["message"] == MESSAGE, "the whole message is printed")

point = base64.b64decode(out["Alice"]["ecdh_public_key"])
public_key = ec.EllipticCurvePublicKey.from_encoded_point(ec.SECP256K1(), point)
r = int.from_bytes(base64.b64decode(out["signature"]["r"]), "big")
s = int.from_bytes(base64.b64decode(out["signature"]["s"]), "big")
signature = encode_dss_signature(r, s)
check(verifies(public_key, signature, MESSAGE.encode()), "the signature covers every byte")
check(not verifies(public_key, signature, MESSAGE.split("\u0000")[0].encode()),
      "the signature does not cover the text before the zero alone")
check.exit()
