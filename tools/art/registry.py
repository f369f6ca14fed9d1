"""Collects the sprites and tilesets the generators draw and writes them as text sources."""

import os

from canvas import Canvas


class Derived:
    """A frame made from another: `frame from [ART] INDEX transforms...`."""

    def __init__(self, index, ops=(), art=None):
        self.index, self.ops, self.art = index, list(ops), art

    def text(self):
        parts = ['from'] + ([self.art] if self.art else []) + [str(self.index)] + self.ops
        return ' '.join(parts)


class Art:
    def __init__(self, kind, name, w, h, frames, origin=(0, 0), speed=1, mask=None,
                 number=None, what='', who=''):
        self.kind, self.name, self.w, self.h = kind, name, w, h
        self.frames, self.origin, self.speed, self.mask = frames, origin, speed, mask
        self.number, self.fixed, self.what, self.who = number, number is not None, what, who
        for f in frames:
            if isinstance(f, Canvas):
                assert (f.w, f.h) == (w, h), (name, f.w, f.h, w, h)


class Registry:
    def __init__(self):
        self.arts = []

    def sprite(self, name, w, h, frames, **kw):
        self.arts.append(Art('sprite', name, w, h, frames, **kw))

    def tileset(self, name, frames, number, what, who):
        self.arts.append(Art('tileset', name, 16, 16, frames, number=number, what=what, who=who))

    def assign_numbers(self):
        """Free sprites take the lowest numbers the fixed ones leave open."""
        sprites = [a for a in self.arts if a.kind == 'sprite']
        used = {a.number for a in sprites if a.fixed}
        assert len(used) == len([a for a in sprites if a.fixed]), "fixed number used twice"
        n = 0
        for a in sprites:
            if a.fixed:
                continue
            while n in used:
                n += 1
            a.number = n
            used.add(n)
        names = [a.name for a in self.arts]
        assert len(names) == len(set(names)), "name used twice"

    def write(self, root):
        for a in self.arts:
            folder = 'sprites' if a.kind == 'sprite' else 'tilesets'
            ext = '.spr' if a.kind == 'sprite' else '.tset'
            with open(os.path.join(root, folder, a.name + ext), 'w') as f:
                f.write(source_text(a))
        with open(os.path.join(root, 'sprites', 'INDEX'), 'w') as f:
            f.write(index_text([a for a in self.arts if a.kind == 'sprite']))
        with open(os.path.join(root, 'tilesets', 'INDEX'), 'w') as f:
            f.write(index_text([a for a in self.arts if a.kind == 'tileset']))


def fmt_speed(s):
    return ('%g' % s)


def source_text(a):
    block = 'frame' if a.kind == 'sprite' else 'tile'
    out = [f"# {a.what}" if a.what else None,
           f"{a.kind} {a.name}",
           f"number {a.number}",
           f"size {a.w} {a.h}"]
    out = [l for l in out if l is not None]
    if a.kind == 'sprite':
        out.append(f"origin {a.origin[0]} {a.origin[1]}")
        out.append(f"frames {len(a.frames)}")
        out.append(f"speed {fmt_speed(a.speed)}")
        if a.mask:
            out.append("mask %d %d %d %d" % a.mask)
    else:
        out.append(f"tiles {len(a.frames)}")
    for f in a.frames:
        if isinstance(f, Derived):
            out.append(f"{block} {f.text()}")
        else:
            out.append(block)
            out.extend(f.rows())
    return '\n'.join(out) + '\n'


def index_text(arts):
    lines = [
        "# number name size frames origin fixed|free  who draws it: what it shows",
        "# 'fixed' numbers are named by the game's code and must stay; 'free' ones may move.",
    ]
    for a in sorted(arts, key=lambda a: a.number):
        lines.append(f"{a.number:3d} {a.name:26s} {a.w}x{a.h:<4d} {len(a.frames):3d} "
                     f"{a.origin[0]},{a.origin[1]:<3d} {'fixed' if a.fixed else 'free ':5s}  "
                     f"{a.who}: {a.what}")
    return '\n'.join(lines) + '\n'
