#!/usr/bin/env python3
"""Draws Read.bin, the clip the connection list plays while it reads: an animated
GIF (any format Qt's QMovie reads will do) of a page whose lines fill one by one.
Run it in this folder after a change; the output is committed."""
import struct

W, H, FRAMES = 44, 44, 8
# Palette: transparent, outline, paper, line, line being read.
PALETTE = [(255, 255, 255), (90, 90, 90), (250, 250, 250), (150, 170, 200), (30, 110, 200)]
PALETTE += [(0, 0, 0)] * (256 - len(PALETTE))


def frame(n):
    px = [[0] * W for _ in range(H)]
    # The page.
    for y in range(4, 40):
        for x in range(10, 34):
            px[y][x] = 1 if x in (10, 33) or y in (4, 39) else 2
    # Its lines; line n is being read, the ones before are done.
    for i in range(FRAMES):
        y = 9 + 4 * i
        for x in range(14, 30 if i % 3 else 26):
            px[y][x] = 4 if i == n else (3 if i < n else 2)
            px[y + 1][x] = px[y][x]
    return px


def lzw(pixels):
    """8-bit LZW without table growth: a clear code before every 254 codes."""
    clear, end = 256, 257
    codes = []
    for i, p in enumerate(pixels):
        if i % 254 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(end)
    out, acc, bits = bytearray(), 0, 0
    for c in codes:
        acc |= c << bits
        bits += 9
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    blocks = bytearray([8])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return blocks + b"\x00"


def main():
    gif = bytearray(b"GIF89a" + struct.pack("<HHBBB", W, H, 0xF7, 0, 0))
    for r, g, b in PALETTE:
        gif += bytes([r, g, b])
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"   # loop for ever
    for n in range(FRAMES):
        gif += b"\x21\xF9\x04\x09" + struct.pack("<H", 18) + b"\x00\x00"   # 180 ms, index 0 transparent
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, W, H, 0)
        gif += lzw([p for row in frame(n) for p in row])
    gif += b"\x3B"
    with open("Read.bin", "wb") as f:
        f.write(gif)


if __name__ == "__main__":
    main()
