"""A character canvas: pixel art as a grid of palette characters, with the few drawing
operations the art generators need. '.' is transparent."""

import math


class Canvas:
    def __init__(self, w, h, fill='.'):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def copy(self):
        c = Canvas(self.w, self.h)
        c.px = [row[:] for row in self.px]
        return c

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return '.'

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h and c is not None:
            self.px[y][x] = c

    def rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def box(self, x, y, w, h, c):
        """Outline of a rectangle."""
        for xx in range(x, x + w):
            self.set(xx, y, c)
            self.set(xx, y + h - 1, c)
        for yy in range(y, y + h):
            self.set(x, yy, c)
            self.set(x + w - 1, yy, c)

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def disc(self, cx, cy, r, c):
        """Filled circle centred on (cx, cy); half-pixel centres work too."""
        for y in range(math.floor(cy - r - 1), math.ceil(cy + r + 2)):
            for x in range(math.floor(cx - r - 1), math.ceil(cx + r + 2)):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 0.25:
                    self.set(x, y, c)

    def ring(self, cx, cy, r, c, width=1.0):
        for y in range(math.floor(cy - r - 2), math.ceil(cy + r + 3)):
            for x in range(math.floor(cx - r - 2), math.ceil(cx + r + 3)):
                d = math.hypot(x - cx, y - cy)
                if r - width < d <= r + 0.35:
                    self.set(x, y, c)

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(math.floor(cy - ry - 1), math.ceil(cy + ry + 2)):
            for x in range(math.floor(cx - rx - 1), math.ceil(cx + rx + 2)):
                if ((x - cx) / max(rx, 0.5)) ** 2 + ((y - cy) / max(ry, 0.5)) ** 2 <= 1.0:
                    self.set(x, y, c)

    def poly(self, pts, c):
        """Filled polygon (even-odd rule, pixel centres)."""
        ys = [p[1] for p in pts]
        for y in range(math.floor(min(ys)), math.ceil(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(math.ceil(a - 0.5), math.floor(b - 0.5) + 1):
                    self.set(x, y, c)

    def replace(self, mapping):
        for row in self.px:
            for i, ch in enumerate(row):
                if ch in mapping:
                    row[i] = mapping[ch]

    def outline(self, c, diagonal=False):
        """Paint `c` on every transparent pixel that touches a drawn one."""
        src = self.copy()
        nbrs = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        if diagonal:
            nbrs += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
        for y in range(self.h):
            for x in range(self.w):
                if src.px[y][x] != '.':
                    continue
                if any(src.get(x + dx, y + dy) != '.' for dx, dy in nbrs):
                    self.px[y][x] = c

    def paste(self, other, x, y):
        for yy in range(other.h):
            for xx in range(other.w):
                ch = other.px[yy][xx]
                if ch != '.':
                    self.set(x + xx, y + yy, ch)

    def flipx(self):
        c = self.copy()
        c.px = [row[::-1] for row in c.px]
        return c

    def rows(self):
        return [''.join(r) for r in self.px]

    def text(self, x, y, s, c, font):
        """Small label text with a pixel font given as {char: [row strings]}."""
        for ch in s:
            g = font.get(ch)
            if g is None:
                x += 4
                continue
            for gy, row in enumerate(g):
                for gx, v in enumerate(row):
                    if v != '.':
                        self.set(x + gx, y + gy, c)
            x += len(g[0]) + 1
        return x


def text_width(s, font):
    return sum(len(font[ch][0]) + 1 if ch in font else 4 for ch in s) - 1
