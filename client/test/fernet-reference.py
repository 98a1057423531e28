# An independent Fernet for the tests: the same key derivation (PBKDF2-HMAC-SHA-256, 600,000
# rounds, 32 bytes) with Debian's python3-cryptography. Reads a job as JSON on stdin:
# {passphrase, salt (hex), encrypt: [texts], decrypt: [tokens]}; writes {tokens, plain}.
import base64
import json
import sys

from cryptography.fernet import Fernet
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC

job = json.loads(sys.stdin.buffer.read())
kdf = PBKDF2HMAC(
    algorithm=hashes.SHA256(), length=32, salt=bytes.fromhex(job["salt"]), iterations=600000
)
fernet = Fernet(base64.urlsafe_b64encode(kdf.derive(job["passphrase"].encode("utf-8"))))
json.dump(
    {
        "tokens": [fernet.encrypt(text.encode("utf-8")).decode("ascii") for text in job["encrypt"]],
        "plain": [fernet.decrypt(token.encode("ascii")).decode("utf-8") for token in job["decrypt"]],
    },
    sys.stdout,
)
