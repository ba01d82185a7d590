#!/usr/bin/env python3
"""Writes fuzz/seeds_nearby/ for fuzz_nearby_server: whole requests, one per file.

The seeds are the raw requests written in the nearby tests (tests/nearby/*_test.cpp), and
requests built the way the tests build them (a POST with an exact Content-Length) for every
route with the test bodies and the backup fixture (tests/fixtures/backup/export.json) as
offer bodies, plus uploads of the sizes the fuzz target's session expects.
Run from anywhere: python3 fuzz/make_nearby_seeds.py
"""
import hashlib
import json
import pathlib
import re

root = pathlib.Path(__file__).resolve().parent.parent
out = root / "fuzz/seeds_nearby"
tests = sorted((root / "tests/nearby").glob("*_test.cpp"))
literal = re.compile(r'(?<![A-Za-z0-9_])"((?:[^"\\\n]|\\.)*)"')
escapes = {"n": b"\n", "r": b"\r", "t": b"\t", "0": b"\0", "\\": b"\\", '"': b'"'}


def decode(body: str) -> bytes:
    data = bytearray()
    i = 0
    while i < len(body):
        if body[i] == "\\" and i + 1 < len(body):
            data += escapes.get(body[i + 1], body[i + 1].encode())
            i += 2
        else:
            data += body[i].encode("utf-8")
            i += 1
    return bytes(data)


def post(path: str, body: bytes, extra: bytes = b"") -> bytes:
    return (b"POST " + path.encode() + b" HTTP/1.1\r\nHost: x\r\nContent-Length: " +
            str(len(body)).encode() + b"\r\n" + extra + b"\r\n" + body)


seeds = set()
for test in tests:
    for m in literal.finditer(test.read_text(encoding="utf-8")):
        text = decode(m.group(1))
        if re.match(rb"(GET|POST|PUT|HEAD|DELETE) ", text) or text.startswith(b"this is"):
            seeds.add(text)

sender = (b"X-Mivora-From-Name: %D0%9A%D1%83%D1%85%D0%BD%D1%8F\r\n"
          b"X-Mivora-From-Id: 6F1C2B7E-0000-4000-8000-000000000001\r\nX-Mivora-From-Os: linux\r\n")
files = {"videos": [{"url": "https://example.com/0"},
                     {"url": "", "title": "a.txt", "file": {"id": "f1", "name": "a.txt", "size": 16}},
                     {"url": "", "title": "x", "file": {"id": "f 3", "name": "con:*?.bin", "size": 5.7}}]}
bodies = [b'{"videos":[]}', b'{"videos":{}}', b"not json", b"[1,2]",
          json.dumps(files, separators=(",", ":")).encode(),
          (root / "tests/fixtures/backup/export.json").read_bytes()]
for path in ("/mivora/v2/offer", "/mivora/v1/send"):
    for body in bodies:
        seeds.add(post(path, body, sender))
seeds.add(post("/mivora/v2/upload/t1/f1", b"0123456789abcdef"))
seeds.add(post("/mivora/v2/upload/t1/f2", b""))
seeds.add(post("/mivora/v2/upload/t1/f%203", b"abcde"))
seeds.add(post("/mivora/v2/upload/t1/f1", b"short"))
seeds.add(post("/mivora/v2/cancel/t1", b""))
seeds.add(b"POST /mivora/v2/upload/t1/f1 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
          b"10\r\n0123456789abcdef\r\n0\r\n\r\n")
seeds.add(b"GET /mivora/v1/hello?x=1 HTTP/1.0\r\n\r\n")
seeds.add(b"\r\nGET /mivora/v1/hello HTTP/1.1\r\n\r\n")

out.mkdir(exist_ok=True)
for old in out.glob("seed-*"):
    old.unlink()
for seed in seeds:
    (out / ("seed-" + hashlib.sha1(seed).hexdigest()[:12])).write_bytes(seed)
print(f"{len(seeds)} seeds in {out.relative_to(root)}")
