#!/usr/bin/env python3
"""Writes fuzz/seeds/ from the string literals of the link tables in the tests.

Every literal of three or more characters becomes one seed file (adjacent literals
are joined as the compiler joins them). A few seeds are also written as raw UTF-16
behind a 0xFF byte, the form in which the fuzz target reads broken surrogate pairs.
Run from anywhere: python3 fuzz/make_seeds.py
"""
import hashlib
import pathlib
import re

root = pathlib.Path(__file__).resolve().parent.parent
sources = [root / "tests/core/link_parser_test.cpp", root / "tests/core/source_test.cpp",
           root / "tests/app/cli_links_test.cpp"]
out = root / "fuzz/seeds"

literal = re.compile(r'(?<![A-Za-z0-9_])(?:u8)?"((?:[^"\\\n]|\\.)*)"')


def decode(body: str) -> bytes:
    data = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            data += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 2:])
            data.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif e in "uU":
            n = 4 if e == "u" else 8
            data += chr(int(body[i + 2:i + 2 + n], 16)).encode("utf-8", "surrogatepass")
            i += 2 + n
        else:
            data += {"n": b"\n", "t": b"\t", "r": b"\r", "a": b"\a", "0": b"\0"}.get(e, e.encode())
            i += 2
    return bytes(data)


def literals(text: str):
    # Join literals that stand next to each other, as the compiler does.
    pending = None
    last_end = None
    for m in literal.finditer(text):
        piece = decode(m.group(1))
        if pending is not None and text[last_end:m.start()].strip() == "":
            pending += piece
        else:
            if pending is not None:
                yield pending
            pending = piece
        last_end = m.end()
    if pending is not None:
        yield pending


seeds = set()
for path in sources:
    for value in literals(path.read_text(encoding="utf-8")):
        if len(value) >= 3:
            seeds.add(value)

out.mkdir(parents=True, exist_ok=True)
for old in out.glob("seed-*"):
    old.unlink()
utf16 = [s for s in sorted(seeds) if b" " in s][:20]
for value in utf16:
    seeds.add(b"\xff" + value.decode("utf-8", "replace").encode("utf-16-le") + b"\x00\xd8")
for value in sorted(seeds):
    name = "seed-" + hashlib.sha1(value).hexdigest()[:12]
    (out / name).write_bytes(value)
print(f"{len(seeds)} seeds in {out}")
