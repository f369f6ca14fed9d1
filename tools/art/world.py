"""The worlds: decorative background layers, tilesets, the veil and the empty sprite."""

import math
import random

from canvas import Canvas
from level import wall_frame
from palette import RAMP_CHARS, DIM_CHARS, WORLD_NAMES

W, H = 640, 240   # a layer repeats every 640 pixels; 240 covers the tallest touch view
GROUND = 180      # the desktop view's bottom edge


def wave(x, terms):
    """A sum of sines that repeats exactly every 640 pixels: terms are (cycles, amplitude, phase)."""
    return sum(a * math.sin(2 * math.pi * k * x / W + p) for k, a, p in terms)


def ridge(c, base, terms, col, top_col=None):
    for x in range(W):
        y = round(base + wave(x, terms))
        c.vline(x, max(y, 0), H - 1, col)
        if top_col:
            c.set(x, y, top_col)


def wrap_disc(c, cx, cy, r, col):
    for off in (-W, 0, W):
        c.disc(cx + off, cy, r, col)


def wrap_poly(c, pts, col):
    for off in (-W, 0, W):
        c.poly([(x + off, y) for x, y in pts], col)


def rim_light(c, rim):
    """Light the upper edge of every shape: a pixel with nothing above it takes its rim colour."""
    for y in range(c.h - 1, 0, -1):
        for x in range(c.w):
            ch = c.px[y][x]
            if ch in rim and c.px[y - 1][x] == '.':
                c.px[y][x] = rim[ch]


def layer(w, k):
    """Layer k (1 = furthest back) of world w."""
    c = layer_shapes(w, k)
    D, d, m, L = RAMP_CHARS[w]
    f0, f1 = DIM_CHARS[w]
    rim_light(c, {f0: f1, f1: d, D: f0})
    return c


def layer_shapes(w, k):
    D, d, m, L = RAMP_CHARS[w]
    f0, f1 = DIM_CHARS[w]
    c = Canvas(W, H)
    rnd = random.Random(w * 10 + k)
    name = WORLD_NAMES[w]
    if name == "purple":
        if k == 1:      # far crystal spires
            for i in range(14):
                x = i * W / 14 + rnd.uniform(-10, 10)
                h = rnd.uniform(50, 110)
                wrap_poly(c, [(x - 14, GROUND), (x - 5, GROUND - h), (x + 5, GROUND - h - 10), (x + 14, GROUND)], f0)
        elif k == 2:
            ridge(c, 140, [(2, 10, 0.3), (5, 5, 1.1), (11, 2, 2)], f1)
        else:
            for i in range(9):
                x = i * W / 9 + rnd.uniform(-20, 20)
                for j in range(3):
                    dx, h = rnd.uniform(-12, 12), rnd.uniform(14, 34)
                    wrap_poly(c, [(x + dx - 5, GROUND), (x + dx, GROUND - h), (x + dx + 5, GROUND)], D)
                    wrap_poly(c, [(x + dx, GROUND - h), (x + dx + 5, GROUND), (x + dx + 2, GROUND)], d)
            ridge(c, 170, [(3, 3, 0), (7, 2, 1)], D)
    elif name == "green":
        if k == 1:
            ridge(c, 115, [(1, 14, 0), (3, 8, 1.3), (6, 3, 0.4)], f0)
        elif k == 2:
            ridge(c, 145, [(2, 8, 2.1), (5, 4, 0.2)], f1)
            for i in range(16):
                x = i * W / 16 + rnd.uniform(-12, 12)
                y = 145 + wave(x, [(2, 8, 2.1), (5, 4, 0.2)])
                c.rect(round(x) - 1, round(y) - 16, 3, 16, f1)
                wrap_disc(c, x, y - 20, rnd.uniform(7, 11), f1)
        else:
            ridge(c, 166, [(4, 4, 0.5), (9, 2, 1)], D)
            for i in range(40):
                x = rnd.uniform(0, W)
                y = 166 + wave(x, [(4, 4, 0.5), (9, 2, 1)])
                wrap_disc(c, x, y, rnd.uniform(3, 6), D)
                c.set(round(x), round(y) - 3, d)
    elif name == "blue":
        if k == 1:      # high cloud banks
            for i in range(8):
                x, y = i * W / 8 + rnd.uniform(-15, 15), rnd.uniform(30, 70)
                for j in range(5):
                    wrap_disc(c, x + j * 9 - 18, y + rnd.uniform(-4, 4), rnd.uniform(7, 12), f0)
        elif k == 2:
            ridge(c, 150, [(3, 6, 0.2), (7, 3, 1.7)], f1)
        elif k == 3:
            ridge(c, 168, [(8, 3, 0.7), (16, 1.5, 0.1)], D, top_col=d)
        else:           # bubbles rising in front
            for i in range(30):
                x, y, r = rnd.uniform(0, W), rnd.uniform(20, 170), rnd.choice((1.5, 2, 3))
                for off in (-W, 0, W):
                    c.ring(x + off, y, r, d, 1)
                c.set(round(x - r / 2), round(y - r / 2), L)
    elif name == "orange":
        if k == 1:      # sun and far mesas
            wrap_disc(c, 470, 60, 26, f1)
            ridge(c, 135, [(3, 12, 0.4), (6, 5, 2)], f0)
        elif k == 2:
            for i in range(6):
                x, h, wd = i * W / 6 + rnd.uniform(-20, 20), rnd.uniform(40, 70), rnd.uniform(40, 70)
                wrap_poly(c, [(x - wd / 2 - 8, GROUND), (x - wd / 2, GROUND - h), (x + wd / 2, GROUND - h),
                              (x + wd / 2 + 8, GROUND)], f1)
            c.rect(0, GROUND - 4, W, H - GROUND + 4, f1)
        else:
            ridge(c, 170, [(2, 4, 1), (5, 3, 0)], D)
            for i in range(7):
                x = rnd.uniform(0, W)
                y = 170 + wave(x, [(2, 4, 1), (5, 3, 0)])
                c.rect(round(x), round(y) - 16, 3, 16, D)
                c.rect(round(x) - 4, round(y) - 11, 4, 2, D)
                c.rect(round(x) - 4, round(y) - 14, 2, 4, D)
                c.rect(round(x) + 3, round(y) - 9, 3, 2, D)
                c.rect(round(x) + 5, round(y) - 12, 2, 4, D)
    elif name == "pink":
        if k == 1:      # big soft bubbles
            for i in range(10):
                wrap_disc(c, i * W / 10 + rnd.uniform(-20, 20), rnd.uniform(40, 150), rnd.uniform(12, 30), f0)
        elif k == 2:
            ridge(c, 150, [(3, 10, 0.8), (6, 4, 0.1)], f1)
            for i in range(10):
                x = rnd.uniform(0, W)
                wrap_disc(c, x, 150 + wave(x, [(3, 10, 0.8), (6, 4, 0.1)]) - 4, rnd.uniform(6, 10), f1)
        else:
            ridge(c, 170, [(5, 3, 0.3)], D)
            for i in range(24):
                x = rnd.uniform(0, W)
                y = 170 + wave(x, [(5, 3, 0.3)]) - rnd.uniform(2, 6)
                for a in range(5):
                    ang = a * 2 * math.pi / 5
                    wrap_disc(c, x + 2.2 * math.cos(ang), y + 2.2 * math.sin(ang), 1.6, d)
                c.set(round(x), round(y), L)
    elif name == "red":
        if k == 1:      # the volcano
            wrap_poly(c, [(180, GROUND), (290, 60), (330, 60), (440, GROUND)], f0)
            for i in range(6):
                wrap_disc(c, 310 + rnd.uniform(-20, 20), 45 - i * 7, 6 + i * 2, f0)
        elif k == 2:
            pts = [(0, GROUND)]
            for i in range(33):
                pts.append((i * 20, 135 + rnd.uniform(-25, 15) if 0 < i < 32 else 140))
            pts.append((W, GROUND))
            pts.append((W, H))
            pts.append((0, H))
            c.poly(pts, f1)
        else:
            ridge(c, 172, [(6, 3, 0.9), (13, 1.5, 0.2)], D)
            for i in range(30):
                c.set(round(rnd.uniform(0, W - 1)), round(rnd.uniform(20, 165)), 'j' if i % 3 else 'y')
    elif name == "emerald":
        if k == 1:      # canopy and hanging vines
            ridge_top = [(x, round(22 + wave(x, [(4, 8, 0.1), (9, 4, 1.3)]))) for x in range(W)]
            for x, y in ridge_top:
                c.vline(x, 0, y, f0)
            for i in range(26):
                x = round(rnd.uniform(0, W - 1))
                ln = rnd.uniform(30, 110)
                for y in range(0, round(ln)):
                    c.set(x + round(2 * math.sin(y / 9)), y, f0)
                wrap_disc(c, x, ln, 2.5, f0)
            ridge(c, 150, [(2, 8, 0.4), (5, 5, 1.0)], f0)
        else:
            ridge(c, 165, [(5, 4, 0.2), (11, 2, 1.2)], f1)
            for i in range(22):
                x = rnd.uniform(0, W)
                y = 165 + wave(x, [(5, 4, 0.2), (11, 2, 1.2)])
                for j in range(3):
                    wrap_poly(c, [(x - 2, y), (x + rnd.uniform(-10, 10), y - rnd.uniform(10, 24)), (x + 2, y)], f1)
    else:  # night
        if k == 1:      # stars and the moon
            for i in range(120):
                c.set(round(rnd.uniform(0, W - 1)), round(rnd.uniform(0, 150)), [f1, d, L][i % 3])
            wrap_disc(c, 120, 44, 14, L)
            wrap_disc(c, 126, 40, 12, '.')
        elif k == 2:
            ridge(c, 132, [(2, 14, 1.0), (7, 6, 0.3)], f0)
        else:
            x = 0
            while x < W:
                wd, h = rnd.randrange(16, 34), rnd.randrange(20, 60)
                c.rect(x, GROUND - h, wd - 2, H - GROUND + h, f1)
                for wy in range(GROUND - h + 4, GROUND - 4, 6):
                    for wx in range(x + 3, x + wd - 5, 5):
                        if rnd.random() < 0.3:
                            c.rect(wx, wy, 2, 2, 'y')
                x += wd
    return c


LAYERS = {  # world: sprite numbers of layers 1, 2, 3, 4 (None = the empty sprite)
    0: (128, 127, 126, None), 1: (131, 130, 129, None), 2: (135, 134, 133, 132),
    3: (139, 137, 138, None), 4: (140, 142, 141, None), 5: (143, 144, 145, None),
    6: (148, 147, None, None), 7: (152, 151, 150, None),
}


def add_backgrounds(reg):
    for w in range(8):
        for k, num in enumerate(LAYERS[w], start=1):
            if num is None:
                continue
            reg.sprite(f"sBg_{WORLD_NAMES[w]}{k}", W, H, [layer(w, k)], number=num,
                       what=f"{WORLD_NAMES[w]} world background layer {k} (1 = furthest back)",
                       who="world background")
    blank = Canvas(1, 1)
    reg.sprite("sBlank", 1, 1, [blank], number=123, what="empty: shows nothing", who="world background, effects")
    veil = Canvas(128, 128, 'x')
    reg.sprite("sGrey_veil", 128, 128, [veil], number=156, what="grey veil over a locked world",
               who="world background")
    ov = Canvas(320, 180)
    ov.box(0, 0, 320, 180, 'w')
    ov.box(8, 8, 304, 164, 'g')
    for x in range(0, 320, 16):
        ov.vline(x, 0, 3, 'w')
    for y in range(0, 180, 16):
        ov.hline(0, 3, y, 'w')
    reg.sprite("sOverlay_UI", 320, 180, [ov], what="layout guide: view edge, margins, 16-pixel ticks",
               who="overlay object (design aid)")


# --- tilesets -------------------------------------------------------------------------------

def terrain_tile(w, mask):
    """The wall texture with its open sides lit (N=1, E=2, S=4, W=8 are solid neighbours); a cell
    walled in on all four sides is the calmer interior."""
    if mask == 15:
        return interior_tile(w, 0)
    D, d, m, L = RAMP_CHARS[w]
    c = wall_frame(w, crown=not mask & 1)
    if mask & 8:
        c.vline(0, 0, 15, c.get(1, 8))
    if mask & 2:
        c.vline(15, 0, 15, c.get(14, 8))
    if mask & 4:
        c.hline(0, 15, 15, c.get(8, 14))
    # The red world's black rock is lit by the glow around it: red edges, not light ones.
    top, under = (L, m) if w != 5 else (m, 'q')
    if not mask & 1:
        c.hline(0, 15, 0, top)
        c.hline(0, 15, 1, under)
    if not mask & 8:
        c.vline(0, 0, 15, m)
    if not mask & 2:
        c.vline(15, 0, 15, D)
    if not mask & 4:
        c.hline(0, 15, 15, D)
        c.hline(0, 15, 14, D if w != 5 else 'q')
    return c


INTERIOR_VARIANTS = 3  # tiles 20-22, besides the plain interior (tile 15)


def interior_tile(w, v):
    """The inside of a wall mass: the world's texture, darker and seamless from cell to cell, so
    that big masses read as one calm body behind their lit edges. Variant 0 is the plain one;
    1-3 add a detail each, and the packer scatters them by cell position."""
    D, d, m, L = RAMP_CHARS[w]
    name = WORLD_NAMES[w]
    c = Canvas(16, 16, d)
    if name == "purple":        # the bricks run on, mortar only
        for y in (7, 15):
            c.hline(0, 15, y, D)
        for x, y0 in ((7, 0), (3, 8), (11, 8)):
            c.vline(x, y0, y0 + 6, D)
        if v == 1:              # a cracked brick
            c.line(9, 1, 12, 4, D)
            c.line(12, 4, 11, 6, D)
        elif v == 2:            # a newer brick, still sharp-edged
            c.hline(4, 10, 8, m)
            c.vline(4, 8, 14, m)
            c.set(4, 8, L)
        elif v == 3:            # a small crystal grown in a joint
            c.vline(7, 2, 5, m)
            c.set(6, 4, m)
            c.set(8, 3, m)
            c.set(7, 2, L)
    elif name == "green":       # packed dark earth with specks
        c.rect(0, 0, 16, 16, '`')
        for x, y in ((2, 3), (9, 6), (5, 11), (13, 13), (12, 1)):
            c.set(x, y, D)
        if v == 1:              # a buried stone
            c.ellipse(8, 9, 3, 2, D)
            c.hline(7, 9, 7, d)
        elif v == 2:            # roots
            c.line(3, 0, 6, 6, D)
            c.line(6, 6, 5, 10, D)
            c.line(6, 6, 10, 8, D)
        elif v == 3:            # pebbles
            c.set(4, 6, d)
            c.set(11, 10, d)
            c.set(10, 10, D)
    elif name == "blue":        # deep ice
        c.set(4, 5, m)
        c.set(12, 12, m)
        if v == 1:              # a shine
            c.line(4, 12, 11, 5, m)
            c.line(6, 12, 12, 6, D)
        elif v == 2:            # trapped bubbles
            c.ring(10, 6, 1.5, m)
            c.set(5, 11, L)
            c.set(7, 9, m)
        elif v == 3:            # a crack
            c.line(2, 3, 7, 7, D)
            c.line(7, 7, 13, 6, D)
            c.line(7, 7, 8, 12, D)
    elif name == "orange":      # smooth sandstone, a grain here and there
        for x, y in ((3, 4), (12, 11)):
            c.set(x, y, m)
        if v == 1:              # a short seam
            c.hline(4, 10, 8, D)
            c.hline(5, 9, 9, m)
        elif v == 2:            # a pebble
            c.rect(8, 6, 2, 2, D)
            c.set(8, 6, m)
        elif v == 3:            # a flint
            c.hline(10, 12, 5, L)
            c.hline(9, 11, 6, m)
    elif name == "pink":        # quilting: light stitched diamonds, buttons where they cross
        for i in range(0, 16, 2):
            c.set(i, i, m)
            c.set(15 - i, i, m)
        for x, y in ((0, 0), (15, 0), (0, 15), (15, 15)):
            c.set(x, y, L)      # four cells' corners make one button
        if v == 1:              # a heart
            for x, y in ((7, 5), (9, 5), (6, 6), (7, 6), (8, 6), (9, 6), (10, 6), (7, 7), (8, 7),
                         (9, 7), (8, 8)):
                c.set(x - 1, y + 2, m)
        elif v == 2:            # a bigger button
            c.rect(7, 7, 2, 2, m)
            c.set(7, 7, L)
        elif v == 3:            # a loose stitch
            c.line(3, 9, 5, 12, D)
    elif name == "red":         # black basalt, calm inside
        c.rect(0, 0, 16, 16, '|')
        c.set(4, 4, '~')
        c.set(11, 12, '~')
        if v == 1:              # a glowing seam
            c.line(9, 2, 11, 7, '~')
            c.line(10, 3, 11, 6, 'q')
            c.set(11, 5, 'j')
        elif v == 2:            # embers
            c.set(3, 12, 'j')
            c.set(12, 10, 'q')
            c.set(13, 11, '~')
        elif v == 3:            # a gas hole
            c.disc(11, 11, 1.5, '~')
            c.set(11, 11, 'k')
    elif name == "emerald":     # old stones, offset row by row
        c.rect(0, 0, 16, 16, D)
        c.rect(1, 1, 14, 6, d)
        c.rect(0, 9, 7, 6, d)
        c.rect(9, 9, 7, 6, d)
        if v == 1:              # moss
            c.hline(2, 9, 1, m)
            c.hline(3, 6, 2, m)
        elif v == 2:            # a vine across
            for x in range(16):
                c.set(x, 8 + round(math.sin(x / 2.5)), m)
            c.set(10, 6, L)
        elif v == 3:            # a split stone
            c.line(11, 9, 13, 14, D)
    else:                       # night: slate steel, seamless from cell to cell
        c.rect(0, 0, 16, 16, '{')
        if v == 1:              # vent slots
            for y in (5, 8, 11):
                c.hline(5, 10, y, '}')
        elif v == 2:            # a lit window
            c.rect(6, 6, 4, 4, '}')
            c.rect(7, 7, 2, 2, 'y')
        elif v == 3:            # two rivets
            c.set(5, 5, m)
            c.set(6, 6, '}')
            c.set(10, 9, m)
            c.set(11, 10, '}')
    return c


def decor_tiles(w):
    D, d, m, L = RAMP_CHARS[w]
    f0, f1 = DIM_CHARS[w]
    back = Canvas(16, 16, f1)
    back.hline(0, 15, 7, f0)
    back.hline(0, 15, 15, f0)
    back.vline(7, 0, 6, f0)
    back.vline(3, 8, 14, f0)
    back.vline(11, 8, 14, f0)
    arch = Canvas(16, 16, f1)
    arch.disc(7.5, 9, 5, f0)
    arch.rect(3, 9, 10, 7, f0)
    tuft = Canvas(16, 16)
    rnd = random.Random(w)
    for x in range(1, 15, 2):
        h = rnd.randrange(2, 6)
        tuft.vline(x, 16 - h, 15, m if x % 4 else L)
    hang = Canvas(16, 16)
    for x in (3, 8, 12):
        ln = rnd.randrange(5, 13)
        hang.vline(x, 0, ln, m)
        hang.set(x, ln + 1, L)
    return [back, arch, tuft, hang]


def tiles_of(w):
    return ([terrain_tile(w, mask) for mask in range(16)] + decor_tiles(w) +
            [interior_tile(w, v) for v in range(1, INTERIOR_VARIANTS + 1)])


TILESET_OF_WORLD = {0: 1, 1: 0, 2: 2, 3: 3, 4: 4, 5: 5, 6: 6, 7: 7}


def add_tilesets(reg):
    for w in range(8):
        reg.tileset(f"ts{WORLD_NAMES[w].capitalize()}", tiles_of(w), TILESET_OF_WORLD[w],
                    what=f"{WORLD_NAMES[w]} world tiles: 0-15 terrain by solid neighbours (N1 E2 S4 W8), "
                         "16 back wall, 17 back arch, 18 tuft on top, 19 hanging growth, "
                         "20-22 interior variants",
                    who="tile layer Tiles_1")


def add_all(reg):
    add_backgrounds(reg)
    add_tilesets(reg)
