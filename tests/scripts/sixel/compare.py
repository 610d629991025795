# Compares a decoded sixel picture (PPM) with the screen dump (P4 bitmap:
# lit pixels 1, shown white on black; or P6 pixmap in the adapter's
# colours). Exit 1 on any pixel that differs (colours may differ by the
# per-cent rounding of the sixel palette, at most 3 in 255).
#   python3 compare.py DUMP DECODED.ppm
import sys

def read_pnm(path):
    """Width, height and the pixels as flat RGB bytes."""
    data = open(path, 'rb').read()
    fields, pos = [], 0
    need = 3 if data[:2] == b'P4' else 4
    while len(fields) < need:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            while data[pos:pos + 1] != b'\n':
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    w, h = int(fields[1]), int(fields[2])
    body = data[pos:]
    if fields[0] == b'P6':
        return w, h, body[:w * h * 3]
    if fields[0] != b'P4':
        sys.exit('unexpected format ' + fields[0].decode())
    row = (w + 7) // 8
    rgb = bytearray(w * h * 3)
    for y in range(h):
        for x in range(w):
            if body[y * row + x // 8] >> (7 - x % 8) & 1:
                i = (y * w + x) * 3
                rgb[i:i + 3] = b'\xff\xff\xff'
    return w, h, bytes(rgb)

dw, dh, dump = read_pnm(sys.argv[1])
sw, sh, six = read_pnm(sys.argv[2])
if (dw, dh) != (sw, sh):
    sys.exit(f'size {sw}x{sh} differs from the screen {dw}x{dh}')
bad = [i // 3 for i, (a, b) in enumerate(zip(dump, six)) if abs(a - b) > 3]
if bad:
    x, y = bad[0] % dw, bad[0] // dw
    sys.exit(f'{len(set(bad))} pixels differ, first at ({x}, {y}): '
             f'{tuple(dump[bad[0] * 3:bad[0] * 3 + 3])} vs {tuple(six[bad[0] * 3:bad[0] * 3 + 3])}')
print(f'{dw}x{dh} identical')
