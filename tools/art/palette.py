"""The game's one palette. Lowercase letters are the shared colours, uppercase letters and digits
the ramps of the eight worlds, punctuation the dim shades of the world backgrounds."""

# The worlds' dark fill colours and bright wipe colours, as the game's code fixes them.
WORLD_FILL = [(57, 21, 93), (0, 90, 38), (0, 82, 170), (134, 36, 0),
              (173, 0, 110), (120, 0, 0), (4, 42, 8), (35, 25, 77)]
WORLD_BRIGHT = [(188, 36, 125), (86, 200, 28), (0, 167, 248), (245, 98, 0),
                (244, 60, 172), (178, 0, 3), (65, 178, 0), (32, 121, 235)]
WORLD_NAMES = ["purple", "green", "blue", "orange", "pink", "red", "emerald", "night"]

SHARED = [
    ('k', (0, 0, 0), 'black'),
    ('o', (31, 5, 5), 'outline'),              # the dark red rim the clouds are drawn with
    ('d', (52, 50, 66), 'dark_grey'),
    ('g', (110, 110, 128), 'grey'),
    ('l', (184, 186, 200), 'light_grey'),
    ('w', (255, 255, 255), 'white'),
    ('r', (255, 84, 84), 'positive'),          # positive is warm red, as the game tints it
    ('p', (255, 168, 160), 'positive_light'),
    ('q', (150, 24, 44), 'positive_dark'),
    ('b', (60, 200, 240), 'negative'),         # negative is cool cyan-blue
    ('c', (190, 244, 255), 'negative_light'),
    ('n', (24, 80, 170), 'negative_dark'),
    ('y', (255, 220, 91), 'sand'),
    ('h', (255, 246, 196), 'pale_yellow'),
    ('u', (169, 94, 34), 'brown'),
    ('m', (96, 52, 20), 'dark_brown'),
    ('e', (97, 187, 93), 'swap_green'),
    ('f', (40, 110, 52), 'swap_green_dark'),
    ('j', (245, 138, 30), 'orange'),
    ('s', (255, 106, 213), 'magenta'),
    ('t', (150, 90, 230), 'violet'),
    ('v', (72, 34, 128), 'violet_dark'),
    ('i', (255, 255, 255, 176), 'glow'),
    ('a', (255, 255, 255, 96), 'glow_faint'),
    ('x', (24, 24, 32, 150), 'veil'),
    ('z', (0, 0, 0, 255), 'shadow'),
    ('^', (176, 236, 160), 'green_light'),
    ('(', (204, 178, 255), 'violet_light'),
    ('6', (60, 66, 86), 'metal_dark'),
    ('7', (128, 138, 160), 'metal'),
    ('8', (206, 214, 228), 'metal_light'),
    ('9', (32, 34, 46), 'metal_deep'),
    (']', (255, 146, 128), 'player_positive'),  # lighter than the crates' red: reads on every backdrop
    ('[', (255, 218, 204), 'player_positive_light'),
]

# Wall colours of the worlds whose own ramp sits too close in tone to their backdrop: a wall
# mass must read apart from the play space at a glance.
WALL_EXTRA = [
    ('`', (0, 34, 15), 'green_soil'),          # below the green deep shade: walls darker than the meadow
    ('|', (22, 14, 16), 'red_basalt'),         # near-black rock against the red glow behind it
    ('~', (44, 28, 30), 'red_basalt_light'),
    ('{', (70, 86, 140), 'night_steel'),       # slate steel, lighter than the night sky
    ('}', (46, 56, 96), 'night_steel_dark'),
]

# Per world: deep, dark, mid (the bright colour), light.
RAMP_CHARS = ["ABCD", "EFGH", "IJKL", "MNOP", "QRST", "UVWX", "YZ01", "2345"]
# Per world: two dim shades for the decorative layers, between the fill and the deep shade.
DIM_CHARS = ["!$", "%&", "*+", ",-", "/:", ";<", "=>", "?@"]


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def world_ramp(w):
    """Deep sits below the fill so walls stand out from the background; light is for edges."""
    fill, bright = WORLD_FILL[w], WORLD_BRIGHT[w]
    deep = mix(fill, (0, 0, 0), 0.45)
    dark = mix(bright, fill, 0.3)
    mid = mix(bright, (255, 255, 255), 0.15)
    light = mix(bright, (255, 255, 255), 0.55)
    return [deep, dark, mid, light]


# The red world's bright colour is a deep red that hardly lifts its dim shades off the fill;
# its backdrop glows toward orange instead, so that its dark rock stands apart.
RED_GLOW = (255, 110, 50)


def world_dim(w):
    fill, bright = WORLD_FILL[w], WORLD_BRIGHT[w]
    if WORLD_NAMES[w] == "red":
        bright = RED_GLOW
    return [mix(fill, bright, 0.18), mix(fill, bright, 0.32)]


def entries():
    out = list(SHARED)
    for w in range(8):
        for i, rgb in enumerate(world_ramp(w)):
            out.append((RAMP_CHARS[w][i], rgb, f"{WORLD_NAMES[w]}_{['deep', 'dark', 'mid', 'light'][i]}"))
        for i, rgb in enumerate(world_dim(w)):
            out.append((DIM_CHARS[w][i], rgb, f"{WORLD_NAMES[w]}_dim{i}"))
    return out + WALL_EXTRA


def rgba_of(ch):
    for c, rgb, _ in entries():
        if c == ch:
            return rgb if len(rgb) == 4 else rgb + (255,)
    raise KeyError(ch)


def palette_text():
    lines = ["# The game's palette: <char> <RRGGBB[AA]> <name>. '.' is always transparent.",
             "# Written by tools/art/gen_art.py; the art sources use these characters."]
    for c, rgb, name in entries():
        hexs = ''.join(f"{v:02x}" for v in rgb)
        lines.append(f"{c} {hexs} {name}")
    return '\n'.join(lines) + '\n'


def recolour_from_world0(w):
    """Recolour pairs turning world 0's ramp and dim shades into world w's."""
    if w == 0:
        return []
    src = RAMP_CHARS[0] + DIM_CHARS[0]
    dst = RAMP_CHARS[w] + DIM_CHARS[w]
    return [a + b for a, b in zip(src, dst)]


def world_map(w):
    src = RAMP_CHARS[0] + DIM_CHARS[0]
    dst = RAMP_CHARS[w] + DIM_CHARS[w]
    return dict(zip(src, dst))
