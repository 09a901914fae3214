#!/usr/bin/env python3
"""Draws the tool and data-bar pictures of the management window as small PNGs.

Simple flat shapes on a 32 x 32 grid (shown at 16 and 32 pixels). Run it in this
folder after changing a picture; the PNGs are checked in beside it.
"""
import math, struct, zlib

N = 32

def png(path, px):
    raw = b''.join(b'\x00' + bytes(c for p in row for c in p) for row in px)
    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', N, N, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)

class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * N for _ in range(N)]
    def _cov(self, inside):
        # 4x4 supersampling for smooth edges
        for y in range(N):
            for x in range(N):
                n = sum(inside(x + (i + .5) / 4, y + (j + .5) / 4) for i in range(4) for j in range(4))
                if n:
                    yield x, y, n / 16
    def fill(self, inside, col):
        r, g, b = col
        for x, y, a in self._cov(inside):
            pr, pg, pb, pa = self.px[y][x]
            pa /= 255
            oa = a + pa * (1 - a)
            mix = lambda c, p: int(round((c * a + p * pa * (1 - a)) / oa)) if oa else 0
            self.px[y][x] = (mix(r, pr), mix(g, pg), mix(b, pb), int(round(oa * 255)))
    def rect(self, x0, y0, x1, y1, col):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, col)
    def circle(self, cx, cy, r, col, inner=0):
        self.fill(lambda x, y: inner ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, col)
    def poly(self, pts, col):
        def inside(x, y):
            c = False
            for i in range(len(pts)):
                (ax, ay), (bx, by) = pts[i], pts[i - 1]
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    c = not c
            return c
        self.fill(inside, col)
    def line(self, x0, y0, x1, y1, w, col):
        dx, dy = x1 - x0, y1 - y0
        L = math.hypot(dx, dy) or 1
        def inside(x, y):
            t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / (L * L)))
            return math.hypot(x - x0 - t * dx, y - y0 - t * dy) <= w / 2
        self.fill(inside, col)

BLUE, DBLUE, GREEN, RED, YEL, GREY, DGREY, WHITE, ORANGE, PURPLE = (
    (52, 110, 200), (30, 60, 130), (40, 150, 60), (200, 45, 40), (240, 190, 40),
    (150, 150, 150), (80, 80, 80), (255, 255, 255), (230, 130, 30), (130, 70, 170))

def arrow(c, right, col):
    s = 1 if right else -1
    cx = 16
    c.poly([(cx - 10 * s, 12), (cx + 1 * s, 12), (cx + 1 * s, 5), (cx + 12 * s, 16), (cx + 1 * s, 27), (cx + 1 * s, 20), (cx - 10 * s, 20)], col)

def doc(c, col=WHITE):
    c.poly([(7, 3), (20, 3), (26, 9), (26, 29), (7, 29)], DGREY)
    c.poly([(8.5, 4.5), (19.5, 4.5), (24.5, 9.5), (24.5, 27.5), (8.5, 27.5)], col)
    for y in (12, 16, 20, 24):
        c.rect(11, y, 22, y + 1, GREY)

def lens(c, x=13, y=13):
    c.circle(x, y, 8, DBLUE, 5.5)
    c.circle(x, y, 5.5, (210, 230, 255))
    c.line(x + 6, y + 6, 28, 28, 4, DGREY)

def funnel(c):
    c.poly([(4, 5), (28, 5), (18, 17), (18, 28), (14, 25), (14, 17)], BLUE)

def gear(c, col=GREY):
    for k in range(8):
        a = k * math.pi / 4
        c.line(16, 16, 16 + 13 * math.cos(a), 16 + 13 * math.sin(a), 5, col)
    c.circle(16, 16, 10, col)
    c.circle(16, 16, 4, WHITE)

def bars(c):
    for i, h in enumerate((10, 18, 13, 24)):
        c.rect(4 + i * 7, 29 - h, 9 + i * 7, 29, (BLUE, GREEN, ORANGE, RED)[i])
    c.rect(3, 29, 29, 30, DGREY)

def person(c, x=16, col=BLUE):
    c.circle(x, 10, 6, col)
    c.poly([(x - 10, 29), (x - 9, 21), (x - 4, 17), (x + 4, 17), (x + 9, 21), (x + 10, 29)], col)

def calendar(c):
    c.rect(4, 6, 28, 28, DGREY)
    c.rect(5.5, 11, 26.5, 26.5, WHITE)
    c.rect(5.5, 7.5, 26.5, 10, RED)
    for i in range(4):
        for j in range(3):
            c.rect(8 + i * 5, 13 + j * 4.5, 10.5 + i * 5, 15 + j * 4.5, BLUE if (i + j) % 3 else GREY)

def coin(c, x, y, col=YEL):
    c.circle(x, y, 7, (180, 130, 20))
    c.circle(x, y, 5.5, col)

ICONS = {}
def icon(name, data_bar=False):
    def deco(f):
        ICONS[name] = f
        return f
    return deco

@icon('Zurueck')
def _(c): arrow(c, False, GREEN)
@icon('Vorwaerts')
def _(c): arrow(c, True, GREEN)
@icon('Abbrechen')
def _(c):
    c.circle(16, 16, 13, RED)
    c.line(10, 10, 22, 22, 4, WHITE); c.line(22, 10, 10, 22, 4, WHITE)
@icon('Starten')
def _(c):
    c.circle(16, 16, 13, GREEN)
    c.poly([(12, 9), (24, 16), (12, 23)], WHITE)
@icon('Hinzufuegen')
def _(c):
    doc(c)
    c.circle(23, 23, 8, GREEN)
    c.rect(22, 18, 24, 28, WHITE); c.rect(18, 22, 28, 24, WHITE)
@icon('Bearbeiten')
def _(c):
    doc(c)
    c.line(12, 26, 27, 8, 5, ORANGE); c.poly([(9, 29), (10, 24), (14, 27)], DGREY)
@icon('Loeschen')
def _(c):
    c.line(7, 7, 25, 25, 6, RED); c.line(25, 7, 7, 25, 6, RED)
@icon('Eigenschaften')
def _(c):
    doc(c); c.rect(18, 17, 29, 29, DBLUE); c.rect(20, 19, 27, 21, WHITE); c.rect(20, 24, 27, 26, WHITE)
@icon('Verknuepfung')
def _(c):
    c.rect(3, 3, 29, 29, DGREY); c.rect(5, 5, 27, 27, WHITE)
    c.poly([(9, 23), (9, 15), (14, 10), (14, 13), (22, 13), (22, 18), (14, 18), (14, 15), (12, 17), (12, 23)], BLUE)
@icon('Optionen')
def _(c): gear(c)
@icon('Kennzeichnen')
def _(c):
    c.rect(8, 3, 10, 29, DGREY); c.poly([(10, 4), (27, 8), (10, 16)], RED)
@icon('Filtern')
def _(c): funnel(c)
@icon('Info')
def _(c):
    c.circle(16, 16, 13, BLUE); c.circle(16, 9, 2.2, WHITE); c.rect(14, 13, 18, 24, WHITE)
@icon('Tarifgrafik')
def _(c):
    c.rect(3, 28, 29, 29.5, DGREY); c.rect(3, 3, 4.5, 29, DGREY)
    c.line(5, 24, 12, 14, 3, BLUE); c.line(12, 14, 18, 20, 3, BLUE); c.line(18, 20, 28, 6, 3, BLUE)
@icon('Suchen')
def _(c): lens(c)
@icon('Excelexport')
def _(c):
    c.rect(3, 5, 25, 28, GREEN); c.rect(5, 7, 23, 26, WHITE)
    for i in range(3):
        c.rect(5, 11 + i * 5, 23, 11.8 + i * 5, GREEN); c.rect(11 + i * 6, 7, 11.8 + i * 6, 26, GREEN)
    c.poly([(18, 20), (24, 20), (24, 16), (30, 23), (24, 30), (24, 26), (18, 26)], DBLUE)
@icon('Spaltenauswahl')
def _(c):
    for i in range(3):
        c.rect(4 + i * 9, 4, 10 + i * 9, 28, DGREY); c.rect(5 + i * 9, 8, 9 + i * 9, 27, WHITE if i != 1 else YEL)
@icon('Hilfe')
def _(c):
    c.circle(16, 16, 13, BLUE)
    c.circle(16, 12, 6, WHITE, 3.3); c.rect(9, 12, 14, 16, BLUE)
    c.rect(14.5, 16, 17.5, 21, WHITE); c.circle(16, 25, 2, WHITE)
@icon('Sichern')
def _(c):
    c.rect(4, 4, 28, 28, DBLUE); c.rect(8, 4, 24, 13, WHITE); c.rect(9, 18, 23, 28, GREY); c.rect(19, 6, 22, 11, DBLUE)
@icon('Drucken')
def _(c):
    c.rect(9, 3, 23, 13, WHITE); c.rect(9, 3, 23, 4, DGREY)
    c.rect(3, 12, 29, 23, GREY); c.rect(9, 19, 23, 29, WHITE); c.rect(8, 19, 24, 20, DGREY); c.circle(25, 15, 1.5, GREEN)
@icon('Schliessen')
def _(c):
    c.rect(4, 4, 28, 28, DGREY); c.rect(5.5, 9, 26.5, 26.5, WHITE); c.rect(5.5, 5.5, 26.5, 8, DBLUE)
    c.line(11, 13, 21, 23, 3, RED); c.line(21, 13, 11, 23, 3, RED)
@icon('Kopieren')
def _(c):
    c.rect(3, 3, 19, 22, DGREY); c.rect(4.5, 4.5, 17.5, 20.5, WHITE)
    c.rect(12, 10, 28, 29, DGREY); c.rect(13.5, 11.5, 26.5, 27.5, (220, 235, 255))
@icon('Tabellenraster')
def _(c):
    c.rect(3, 5, 29, 27, WHITE)
    for i in range(4):
        c.rect(3, 5 + i * 7.3, 29, 6 + i * 7.3, DGREY)
    for i in range(4):
        c.rect(3 + i * 8.7, 5, 4 + i * 8.7, 27, DGREY)
@icon('Spaltenbreiten')
def _(c):
    c.rect(14.5, 3, 17.5, 29, DGREY)
    c.poly([(3, 16), (10, 9), (10, 23)], BLUE); c.poly([(29, 16), (22, 9), (22, 23)], BLUE)
@icon('Aktualisieren')
def _(c):
    c.circle(16, 16, 12, GREEN, 8)
    c.poly([(20, 2), (30, 10), (19, 14)], GREEN)
@icon('Benutzer')
def _(c): person(c)
@icon('DialerWarner')
def _(c):
    c.poly([(16, 2), (30, 28), (2, 28)], YEL); c.poly([(16, 5.5), (27.5, 26.5), (4.5, 26.5)], YEL)
    c.rect(14.5, 11, 17.5, 21, DGREY); c.circle(16, 24, 1.8, DGREY)
@icon('Website')
def _(c):
    c.circle(16, 16, 13, BLUE); c.circle(16, 16, 11.5, (200, 225, 255))
    c.fill(lambda x, y: abs(((x - 16) / 5.5) ** 2 + ((y - 16) / 11.5) ** 2 - 1) < .15, BLUE)
    c.rect(4, 15.4, 28, 16.6, BLUE); c.rect(15.4, 4, 16.6, 28, BLUE)
@icon('Protokollzeitraum')
def _(c): calendar(c)

# Data bar pictures (window design).
@icon('DL_VNHeute')
def _(c):
    c.poly([(16, 3), (30, 15), (26, 15), (26, 29), (6, 29), (6, 15), (2, 15)], ORANGE)
    c.rect(13, 19, 19, 29, WHITE); c.rect(9, 17, 12, 20, WHITE)
@icon('DL_Verbindungsziele')
def _(c):
    c.circle(16, 16, 13, RED); c.circle(16, 16, 10, WHITE); c.circle(16, 16, 7, RED); c.circle(16, 16, 3.5, WHITE)
@icon('DL_Verbindungen')
def _(c): doc(c, (255, 250, 220))
@icon('DL_Provider')
def _(c):
    coin(c, 11, 20); coin(c, 20, 13); c.circle(20, 13, 2, (180, 130, 20))
@icon('DL_Budgets')
def _(c):
    c.circle(16, 16, 13, BLUE); c.poly([(16, 16), (16, 3), (29, 16)], (210, 225, 255)); c.circle(16, 16, 13, DBLUE, 12)
@icon('DL_Verbindungskalender')
def _(c): calendar(c)
@icon('DL_Monatsgrafik')
def _(c): bars(c)
@icon('DL_Tagesuebersicht')
def _(c):
    c.rect(4, 4, 28, 28, DGREY); c.rect(5.5, 5.5, 26.5, 26.5, WHITE)
    for i in range(5):
        c.rect(8, 8 + i * 4, 12, 10 + i * 4, BLUE); c.rect(14, 8 + i * 4, 24, 10 + i * 4, GREY)
@icon('DL_Spezialtarife')
def _(c):
    c.rect(6, 10, 26, 28, PURPLE); c.rect(4, 6, 28, 11, PURPLE); c.rect(15, 6, 17, 28, YEL)
@icon('DL_Tarifmodelle')
def _(c):
    c.rect(4, 4, 13, 13, BLUE); c.rect(19, 4, 28, 13, GREEN); c.rect(4, 19, 13, 28, ORANGE); c.rect(19, 19, 28, 28, PURPLE)
@icon('DL_Tarifbewertungen')
def _(c):
    pts = []
    for k in range(10):
        r = 14 if k % 2 == 0 else 6
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((16 + r * math.cos(a), 17 + r * math.sin(a)))
    c.poly(pts, YEL)
@icon('DL_Tarifneuigkeiten')
def _(c): doc(c, (230, 245, 230))
@icon('DL_Tarifratgeber')
def _(c): lens(c)
@icon('DL_Erinnerungen')
def _(c):
    c.circle(16, 17, 13, DGREY); c.circle(16, 17, 11, WHITE); c.line(16, 17, 16, 9, 2.5, DGREY); c.line(16, 17, 22, 20, 2.5, RED)
@icon('DL_Kategorien')
def _(c):
    c.poly([(3, 12), (14, 3), (29, 3), (29, 18), (18, 29)], ORANGE); c.circle(23, 9, 2.5, WHITE)
@icon('DL_Zielaufschluesselung')
def _(c):
    c.circle(16, 16, 13, GREEN); c.poly([(16, 16), (16, 3), (29, 14)], ORANGE); c.poly([(16, 16), (29, 16), (22, 28)], BLUE)
@icon('DL_Tarifnutzung')
def _(c): bars(c)
@icon('DL_Carrier')
def _(c):
    c.rect(6, 12, 26, 28, DGREY); c.rect(8, 14, 24, 26, GREY); c.line(6, 11, 26, 11, 5, DGREY)
    for i in range(3):
        for j in range(2):
            c.rect(10 + i * 5, 17 + j * 5, 12 + i * 5, 19 + j * 5, WHITE)
@icon('ICON_ANFANG')
def _(c):
    c.circle(16, 16, 14, DBLUE); c.circle(16, 16, 11, WHITE)
    c.line(16, 16, 16, 7, 3, DBLUE); c.line(16, 16, 23, 12, 3, RED); c.circle(16, 16, 2.5, DBLUE)

DISABLED = {'Zurueck', 'Vorwaerts', 'Abbrechen', 'Starten', 'Eigenschaften', 'Verknuepfung', 'Drucken', 'Spaltenbreiten'}

def grey(px):
    out = []
    for row in px:
        r2 = []
        for r, g, b, a in row:
            l = int(.3 * r + .59 * g + .11 * b)
            l = 140 + (l * 100) // 255
            r2.append((l, l, l, a * 2 // 3))
        out.append(r2)
    return out

names = []
for name, f in ICONS.items():
    c = Canvas(); f(c)
    file = name if name.startswith(('DL_', 'ICON')) else name + '_16_XP'
    png(file + '.png', c.px); names.append(file)
    if name in DISABLED:
        dfile = name + '_Deaktiviert_16_XP'
        png(dfile + '.png', grey(c.px)); names.append(dfile)

with open('../shell_icons.qrc', 'w') as q:
    q.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/vnres">\n')
    for n in sorted(names):
        q.write('  <file alias="%s">icons/%s.png</file>\n' % (n, n))
    # The window's own bitmap of the delete tool on the XP profile: the same picture.
    q.write('  <file alias="BMP_LOESCHEN_XP_16">icons/Loeschen_16_XP.png</file>\n')
    q.write('</qresource>\n</RCC>\n')
