"""Shapes shared by many sprites: bevelled blocks, symbols and the magnet-target highlight."""

import math

from canvas import Canvas


def bevel_block(c, x, y, w, h, fill, light, dark, outline='o', round_corners=True):
    """A block with a one-pixel outline, lit from the top left."""
    c.rect(x, y, w, h, outline)
    c.rect(x + 1, y + 1, w - 2, h - 2, fill)
    c.hline(x + 1, x + w - 2, y + 1, light)
    c.vline(x + 1, y + 1, y + h - 2, light)
    c.hline(x + 2, x + w - 2, y + h - 2, dark)
    c.vline(x + w - 2, y + 2, y + h - 2, dark)
    if round_corners:
        for cx, cy in ((x, y), (x + w - 1, y), (x, y + h - 1), (x + w - 1, y + h - 1)):
            c.set(cx, cy, '.')


def plus(c, cx, cy, col, arm=2, thick=1):
    """A plus sign centred on pixel (cx, cy) (thick 2 centres it between pixels)."""
    for t in range(thick):
        c.hline(cx - arm, cx + arm + thick - 1, cy + t, col)
        c.vline(cx + t, cy - arm, cy + arm + thick - 1, col)


def minus(c, cx, cy, col, arm=2, thick=1):
    for t in range(thick):
        c.hline(cx - arm, cx + arm + thick - 1, cy + t, col)


def highlight(base, level, rim_colours=('g', 'l', 'w', 'w')):
    """The magnet-target highlight: frame 0 plain, frame 4 fully lit. The outer ring of drawn
    pixels brightens, and at full strength an inner ring glows too."""
    c = base.copy()
    if level == 0:
        return c
    rim = rim_colours[level - 1]
    w, h = c.w, c.h
    for y in range(h):
        for x in range(w):
            if base.get(x, y) == '.':
                continue
            edge = any(base.get(x + dx, y + dy) == '.' for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if edge or x in (0, w - 1) or y in (0, h - 1):
                # Low levels light the corners first, then the whole ring.
                near_corner = min(x, w - 1 - x) + min(y, h - 1 - y) < 2 + 3 * level
                if level >= 3 or near_corner:
                    c.set(x, y, rim)
    if level == 4:
        for y in range(1, h - 1):
            for x in range(1, w - 1):
                if c.get(x, y) != '.' and (x in (1, w - 2) or y in (1, h - 2)):
                    c.set(x, y, 'h')
    return c


def star(c, cx, cy, r, col, core=None):
    """A four-pointed star."""
    for i in range(-r, r + 1):
        c.set(cx + i, cy, col)
        c.set(cx, cy + i, col)
    if r >= 3:
        for d in (-1, 1):
            c.set(cx + d, cy + d, col)
            c.set(cx + d, cy - d, col)
    if core:
        c.set(cx, cy, core)


def rotate_points(pts, cx, cy, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca + (y - cy) * sa, cy - (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def canvas16():
    return Canvas(16, 16)
