#!/usr/bin/env python3
"""Writes the game's art sources under data/: the palette, every sprite (.spr), the eight
tilesets (.tset), the number index of each, and the font fntMain. The output depends only on
this code (every random choice is seeded), so running it twice gives the same files.

    python3 tools/art/gen_art.py [repo root]
"""

import glob
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import fonts      # noqa: E402
import level      # noqa: E402
import palette    # noqa: E402
import ui         # noqa: E402
import world      # noqa: E402
from registry import Registry  # noqa: E402


def font_text():
    out = ["# The game's one font: 10 pixels a line; '#' is ink, '.' is paper. The outline rings",
           "# the ink so that text reads over light and dark ground alike.",
           "font fntMain", "number 0", f"height {fonts.HEIGHT}", "spacing 1", f"outline {fonts.OUTLINE}"]
    for code in range(32, 127):
        ch = chr(code)
        out.append("glyph " + ("space" if ch == ' ' else ch))
        out.extend(fonts.main_glyph_rows(ch))
    return '\n'.join(out) + '\n'


def check_palette():
    keys = [c for c, _, _ in palette.entries()]
    assert len(keys) == len(set(keys)), "palette key used twice"
    assert '.' not in keys and '#' not in keys


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
    data = os.path.join(root, 'data')
    for sub in ('sprites', 'tilesets', 'fonts'):
        os.makedirs(os.path.join(data, sub), exist_ok=True)
    check_palette()
    reg = Registry()
    level.add_all(reg)
    ui.add_all(reg)
    world.add_all(reg)
    reg.assign_numbers()
    for stale in glob.glob(os.path.join(data, 'sprites', '*.spr')) + glob.glob(os.path.join(data, 'tilesets', '*.tset')):
        os.remove(stale)
    with open(os.path.join(data, 'palette'), 'w') as f:
        f.write(palette.palette_text())
    reg.write(data)
    with open(os.path.join(data, 'fonts', 'fntMain.font'), 'w') as f:
        f.write(font_text())
    n_spr = sum(1 for a in reg.arts if a.kind == 'sprite')
    n_ts = sum(1 for a in reg.arts if a.kind == 'tileset')
    print(f"wrote {n_spr} sprites, {n_ts} tilesets, 1 font")


if __name__ == '__main__':
    main()
