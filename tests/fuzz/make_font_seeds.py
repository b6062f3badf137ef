#!/usr/bin/env python3
"""Writes the font fuzzer's seeds: the first glyphs of the DejaVu Sans the
game uses (fonts-dejavu-core), small enough for the fuzzer's 64 KB inputs,
one with the kerning table and one with the positioning table.
    tests/fuzz/make_font_seeds.py [FONT] [OUT_DIR]"""
import os
import struct
import sys

KEEP_GLYPHS = 100  # past 'z'


def tables(data):
    count = struct.unpack_from(">H", data, 4)[0]
    out = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        out[tag.decode("latin-1")] = data[offset:offset + length]
    return out


def subset(t, n):
    long_loca = struct.unpack_from(">H", t["head"], 50)[0] == 1
    fmt, size = (">I", 4) if long_loca else (">H", 2)
    mult = 1 if long_loca else 2
    loca = [struct.unpack_from(fmt, t["loca"], size * i)[0] * mult for i in range(n + 1)]
    glyphs = []
    for i in range(n):
        g = t["glyf"][loca[i]:loca[i + 1]]
        # Composites may use glyphs past the cut: leave those out.
        if len(g) >= 10 and struct.unpack_from(">h", g, 0)[0] < 0:
            g = b""
        glyphs.append(g + b"\0" * (len(g) % 2))
    glyf, offsets = b"", []
    for g in glyphs:
        offsets.append(len(glyf))
        glyf += g
    offsets.append(len(glyf))
    out = dict(t)
    out["glyf"] = glyf
    out["loca"] = b"".join(struct.pack(fmt, o // mult) for o in offsets)
    long_metrics = min(struct.unpack_from(">H", t["hhea"], 34)[0], n)
    out["hhea"] = t["hhea"][:34] + struct.pack(">H", long_metrics)
    out["hmtx"] = t["hmtx"][:4 * long_metrics] + t["hmtx"][4 * long_metrics:4 * long_metrics + 2 * (n - long_metrics)]
    out["maxp"] = t["maxp"][:4] + struct.pack(">H", n) + t["maxp"][6:]
    return out


def font(t, tags):
    header = struct.pack(">IHHHH", 0x00010000, len(tags), 0, 0, 0)
    body, records = b"", []
    offset = 12 + 16 * len(tags)
    for tag in sorted(tags):
        data = t[tag]
        records.append(struct.pack(">4sIII", tag.encode("latin-1"), 0, offset + len(body), len(data)))
        body += data + b"\0" * (-len(data) % 4)
    return header + b"".join(records) + body


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    out_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "seeds", "font")
    os.makedirs(out_dir, exist_ok=True)
    t = subset(tables(open(source, "rb").read()), KEEP_GLYPHS)
    base = ["head", "hhea", "hmtx", "maxp", "cmap", "loca", "glyf"]
    for name, extra in (("dejavu_kern.ttf", ["kern"]), ("dejavu_gpos.ttf", ["GPOS"])):
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(font(t, base + extra))


if __name__ == "__main__":
    main()
