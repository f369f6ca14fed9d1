"""The level elements: player, blocks, mechanisms and their one-shot effects (16-pixel cells)."""

import math
import random

from canvas import Canvas
from common import bevel_block, plus, minus, highlight, star, canvas16
from palette import RAMP_CHARS, world_map
from registry import Derived

WHO = "level (default drawing or the object's Draw)"


# --- player ------------------------------------------------------------------------------------

def player_body(sign):
    """The player facing right (angle 0): a rounded block with a dark rim, one big eye looking
    where the magnet points and the magnet on its right. Its fill is lighter than anything
    charged, and its round corners and face tell it from a crate at a glance."""
    fill, light, dark, mark = (']', '[', 'r', 'q') if sign > 0 else ('b', 'c', 'n', 'n')
    c = canvas16()
    c.rect(1, 0, 14, 16, 'k')
    c.rect(0, 1, 16, 14, 'k')
    for x, y in ((1, 1), (14, 1), (1, 14), (14, 14)):
        c.set(x, y, 'k')
    c.rect(2, 1, 12, 14, fill)
    c.rect(1, 2, 14, 12, fill)
    c.hline(3, 12, 1, light)
    c.vline(1, 3, 12, light)
    c.set(2, 2, light)
    c.hline(3, 12, 14, dark)
    c.vline(14, 3, 12, dark)
    c.set(13, 13, dark)
    # Magnet horseshoe on the right edge.
    c.rect(12, 3, 3, 10, '9')
    c.rect(12, 4, 2, 8, '7')
    c.vline(12, 4, 11, '8')
    c.rect(14, 3, 2, 3, '8')
    c.rect(14, 10, 2, 3, '8')
    c.rect(14, 3, 1, 1, 'w')
    c.rect(14, 10, 1, 1, 'w')
    c.set(15, 4, 'l')
    c.set(15, 11, 'l')
    c.set(15, 3, 'k')
    c.set(15, 12, 'k')
    # One big eye looking where the magnet points.
    c.rect(6, 3, 4, 5, 'w')
    c.hline(7, 8, 2, 'k')
    c.vline(5, 4, 6, 'k')
    c.rect(8, 4, 2, 3, 'k')
    c.set(6, 3, 'l')
    # Polarity symbol, dark on the light fill.
    if sign > 0:
        plus(c, 5, 10, mark, arm=2)
    else:
        minus(c, 5, 10, mark, arm=2)
    return c


def player_firing(base, strength):
    """The magnet glowing after a shot; strength 0..1 (weak glows fade back to plain steel)."""
    c = base.copy()
    if strength < 0.25:
        return c
    glow = 'w' if strength > 0.75 else ('h' if strength > 0.5 else 'y')
    c.rect(14, 3, 2, 3, glow)
    c.rect(14, 10, 2, 3, glow)
    if strength > 0.5:
        c.rect(14, 6, 2, 4, 'h' if strength < 0.9 else 'w')
        c.vline(13, 4, 11, 'h')
    if strength > 0.9:
        c.vline(12, 4, 11, 'w')  # the shot itself: the whole magnet flares
    return c


def add_player(reg):
    pos = player_body(+1)
    neg = player_body(-1)
    n_fire = 10
    # Frame 0 is the shot itself; frames 9 down to 1 follow it, so frame k glows k/10.
    fire_pos = [player_firing(pos, 1.0 if k == 0 else k / 10) for k in range(n_fire)]
    fire_neg = [player_firing(neg, 1.0 if k == 0 else k / 10) for k in range(n_fire)]
    reg.sprite("sPlr", 16, 16, [pos], what="the player's cell (collision mask of oPlr)", who=WHO)
    reg.sprite("sPlr_plus", 16, 16, [Derived(0, art="sPlr")], origin=(8, 8),
               what="the player at rest, positive; rotated by dir", who="player Draw")
    reg.sprite("sPlr_plus_magnet", 16, 16, fire_pos, origin=(8, 8),
               what="the player firing, positive: frame 0 the shot, then 9 down to 1",
               who="player Draw")
    reg.sprite("sPlr_minus", 16, 16, [neg], origin=(8, 8),
               what="the player at rest, negative", who="player Draw")
    reg.sprite("sPlr_minus_magnet", 16, 16, fire_neg, origin=(8, 8),
               what="the player firing, negative", who="player Draw")
    flash = canvas16()
    flash.rect(0, 0, 16, 16, 'w')
    for x, y in ((0, 0), (15, 0), (0, 15), (15, 15)):
        flash.set(x, y, '.')
    reg.sprite("sPlr_flash", 16, 16, [flash], origin=(8, 8),
               what="white overlay of the player", who="player Draw")
    beam = Canvas(1, 5)
    for y, ch in enumerate("aiwia"):
        beam.set(0, y, ch)
    reg.sprite("sMagnet_beam", 1, 5, [beam], origin=(0, 2),
               what="one pixel of the magnet beam, stamped along it", who="player Draw")
    # Spawn markers: the player with an arrow showing the facing it starts with.
    for name, turn in (("sPlr_up", "rot90"), ("sPlr_left", "rot180"), ("sPlr_down", "rot270")):
        reg.sprite(name, 16, 16, [Derived(0, [turn], art="sPlr")],
                   what=f"spawn marker: the player facing {name[5:]}", who="room editor only")


# --- walls and platforms -------------------------------------------------------------------------

def wall_frame(w, crown=True):
    """One frame per world, each with a texture of its own in that world's colours. `crown`
    adds the top growth of the green and emerald worlds (off for tiles under another tile)."""
    D, d, m, L = RAMP_CHARS[w]
    c = canvas16()
    c.rect(0, 0, 16, 16, d)
    if w == 0:      # purple: cut stone bricks
        for y in (0, 8):
            c.hline(0, 15, y + 7, D)
        for x, y0 in ((7, 0), (3, 8), (11, 8)):
            c.vline(x, y0, y0 + 6, D)
        for y in (0, 8):
            c.hline(0, 15, y, m)
    elif w == 1:    # green: dark earth with a grassy crown
        c.rect(0, 0, 16, 16, '`')
        for x, y in ((3, 7), (10, 10), (6, 13), (13, 5), (1, 12)):
            c.rect(x, y, 2, 1, D)
        if crown:
            c.rect(0, 0, 16, 4, m)
            c.hline(0, 15, 0, L)
            for x in range(0, 16, 3):
                c.set(x, 4, m)
                c.set(x + 1, 5, d)
    elif w == 2:    # blue: ice blocks with a shine
        c.rect(0, 0, 16, 16, m)
        c.rect(1, 1, 14, 14, d)
        c.line(3, 12, 12, 3, m)
        c.line(4, 12, 12, 4, L)
        c.set(2, 2, L)
        c.set(3, 2, L)
        c.set(2, 3, L)
    elif w == 3:    # orange: smooth sandstone, a grain or two
        c.rect(5, 5, 3, 1, m)
        c.set(12, 10, D)
    elif w == 4:    # pink: soft quilting, light stitches running on from cell to cell
        for i in range(0, 16, 2):
            c.set(i, i, m)
            c.set(15 - i, i, m)
        c.set(0, 0, L)
    elif w == 5:    # red: black basalt with a faint vein
        c.rect(0, 0, 16, 16, '|')
        c.line(3, 6, 7, 8, '~')
        c.line(7, 8, 12, 7, '~')
    elif w == 6:    # emerald: mossy blocks with vines
        c.rect(0, 0, 16, 16, D)
        c.rect(1, 1, 14, 14, d)
        if crown:
            c.rect(0, 0, 16, 3, m)
            for x, ln in ((2, 6), (7, 9), (12, 4)):
                c.vline(x, 3, 3 + ln, m)
                c.set(x + 1, 3 + ln, L)
            c.hline(0, 15, 0, L)
    else:           # night: slate steel under starlight, a rivet here and there
        c.rect(0, 0, 16, 16, '{')
        c.set(4, 5, m)
        c.set(5, 6, '}')
        c.set(11, 10, m)
        c.set(12, 11, '}')
    # A dark rim so neighbouring walls read as a built mass, lit from the top left.
    c.vline(15, 0, 15, D)
    c.hline(0, 15, 15, D)
    c.vline(0, 0, 14, L if w in (2, 7) else m)
    return c


def add_walls(reg):
    reg.sprite("sWall", 16, 16, [wall_frame(w) for w in range(8)],
               what="the wall, one frame per world (frame = current_world)", who=WHO)


def platform_piece(kind):
    """World 0's cloud-platform pieces: 0 middle, 1 left end, 2 right end, 3 single. White
    fluff over a shade of the world's light colour; the top is flat to stand on."""
    c = canvas16()
    left_open = kind in (1, 3)
    right_open = kind in (2, 3)
    x0 = 2 if left_open else 0
    x1 = 13 if right_open else 15
    c.rect(x0, 1, x1 - x0 + 1, 6, 'w')
    # Bumpy underside, in step every four pixels so joined pieces continue the pattern.
    for x in range(x0, x1 + 1):
        bump = 2 if (x % 4) in (1, 2) else 1
        c.vline(x, 7, 6 + bump, 'D')
        c.set(x, 6, 'D')
    if left_open:
        c.disc(2.5, 4.5, 3, 'w')
        c.disc(2.5, 6.5, 1.6, 'D')
    if right_open:
        c.disc(12.5, 4.5, 3, 'w')
        c.disc(12.5, 6.5, 1.6, 'D')
    c.rect(x0, 1, x1 - x0 + 1, 5, 'w')
    for x in range(x0 + 1, x1, 4):
        c.set(x + 1, 2, 'h')
    c.outline('o')
    # Joined sides repeat the interior's four-pixel pattern, so neighbours meet without a seam.
    for edge, inner, joined in ((0, 4, not left_open), (15, 11, not right_open)):
        if joined:
            for y in range(16):
                c.set(edge, y, c.get(inner, y))
    return c


def add_platforms(reg):
    frames = [platform_piece(k) for k in range(4)]
    for w in range(1, 8):
        pairs = [a + b for a, b in world_map(w).items()]
        frames += [Derived(k, ["recolour"] + pairs) for k in range(4)]
    reg.sprite("sCloud_platform", 16, 16, frames,
               what="cloud platform: per world middle, left end, right end, single (frame 4w+k)",
               who=WHO)


def add_invisible(reg):
    c = canvas16()
    for i in range(0, 16, 2):
        for x, y in ((i, 0), (15, i), (15 - i, 15), (0, 15 - i)):
            c.set(x, y, 'w')
    c.rect(4, 4, 8, 8, 'a')
    c.rect(6, 6, 4, 4, 'i')
    reg.sprite("sInvisible", 16, 16, [c], what="hidden block, shown faintly near the player", who=WHO)


# --- teleports, switches and gates ------------------------------------------------------------

TELEPORT_COLOURS = [('t', 'v', 's'), ('j', 'm', 'y'), ('e', 'f', 'h')]  # body, dark, light
# Body, dark, light. Gates of other kinds take colours of their own: zap yellow, laser magenta,
# key gates gold.
SWITCH_COLOURS = [('j', 'm', 'y'), ('e', 'f', '^'), ('t', 'v', '(')]


def teleport(body, dark, light, blocked=False):
    """Frame 0 the pad, a floor block whose top glows; frame 1 the light rising from it into
    the cell above."""
    pad = canvas16()
    bevel_block(pad, 0, 0, 16, 16, '7', '8', '6', round_corners=False)
    pad.rect(2, 5, 12, 9, '6')
    pad.rect(3, 6, 10, 7, '9')
    for x in (4, 7, 10):
        pad.rect(x, 8, 2, 3, dark if not blocked else 'd')
    pad.rect(1, 0, 14, 4, 'o')
    pad.rect(2, 0, 12, 3, body if not blocked else 'g')
    pad.hline(3, 12, 0, light if not blocked else 'l')
    glow = canvas16()
    if blocked:
        # No light rises: a low red haze and a bold cross, which reads at a glance.
        for x in range(2, 14):
            for y in range(13 + (x % 3 == 1), 16):
                glow.set(x, y, 'q')
        cross = canvas16()
        for d in (0, 1):
            cross.line(4 + d, 3, 11 + d, 10, 'r')
            cross.line(11 + d, 3, 4 + d, 10, 'r')
        cross.outline('o')
        for y in range(16):
            for x in range(16):
                if cross.get(x, y) != '.':
                    glow.set(x, y, cross.get(x, y))
        return [pad, glow]
    # Rays of light rising from the pad, brightest near it.
    for x, top in zip(range(2, 14), (6, 3, 1, 4, 8, 2, 5, 0, 3, 7, 2, 5)):
        for y in range(top, 16):
            if (x % 3 != 1) or y > 11:
                glow.set(x, y, light if y > 10 - top // 3 else body)
    for x, y in ((5, 3), (10, 7), (7, 12)):
        glow.set(x, y, 'w')
    return [pad, glow]


def add_teleports(reg):
    for i, (b, d, l) in enumerate(TELEPORT_COLOURS):
        reg.sprite(f"sTeleport{i + 1}", 16, 16, teleport(b, d, l),
                   what=f"teleport pad type {i + 1}: 0 the pad, 1 its glow in the cell above",
                   who="teleport Draw")
    reg.sprite("sTeleport_blocked", 16, 16, teleport('r', 'q', 'p', blocked=True),
               what="blocked teleport: frame 1 the glow of a blocked pad", who="teleport Draw")


def floor_switch(body, dark, light, pressed):
    """A floor block with a button in its top edge, pressed by whatever rests on the cell
    above; frame 1 shows the button sunk and dimmed."""
    c = canvas16()
    bevel_block(c, 0, 0, 16, 16, '7', '8', '6', round_corners=False)
    c.rect(2, 6, 12, 8, '6')
    c.hline(2, 13, 6, '9')
    c.rect(6, 8, 4, 4, dark if pressed else body)
    c.rect(1, 0, 14, 5, 'o')
    if pressed:
        c.rect(2, 2, 12, 2, dark)
        c.hline(2, 13, 1, 'o')
    else:
        c.rect(2, 0, 12, 4, body)
        c.hline(3, 12, 0, light)
        c.hline(2, 13, 3, dark)
    return c


def gate(body, dark, light, symbol, open_, bars=None):
    """A gate block: bars in its colour round a plate with its symbol; open, only a dotted
    outline and the plate remain (the game also draws it at half alpha)."""
    c = canvas16()
    if not open_:
        bevel_block(c, 0, 0, 16, 16, body, light, dark, round_corners=False)
        for x in (4, 11):
            c.vline(x, 2, 13, bars or dark)
        c.hline(2, 13, 3, bars or dark)
        c.hline(2, 13, 12, bars or dark)
        c.rect(5, 5, 6, 6, 'o')
        c.rect(6, 6, 4, 4, light)
        symbol(c)
    else:
        for i in range(0, 16, 2):
            for x, y in ((i, 0), (15, i), (15 - i, 15), (0, 15 - i)):
                c.set(x, y, body)
        c.rect(6, 6, 4, 4, dark)
    return c


# The gate's plate shows its colour's number as pips, for players who tell colours apart badly.
PIPS = {1: [(7, 7, 2, 2)], 2: [(6, 7, 1, 2), (9, 7, 1, 2)], 3: [(6, 6, 1, 1), (9, 6, 1, 1), (7, 9, 2, 1)]}


def add_switches(reg):
    for i, (b, d, l) in enumerate(SWITCH_COLOURS):
        n = i + 1
        reg.sprite(f"sSwitch{n}", 16, 16, [floor_switch(b, d, l, False), floor_switch(b, d, l, True)],
                   what=f"floor switch colour {n} (a floor cell): 0 up, 1 pressed", who=WHO)
        dots = (lambda k: (lambda c: [c.rect(x, y, w, h, 'o') for x, y, w, h in PIPS[k]]))(n)
        reg.sprite(f"sSwitch_block{n}", 16, 16, [gate(b, d, l, dots, False), gate(b, d, l, dots, True)],
                   what=f"switch gate colour {n}: 0 closed, 1 open", who=WHO)


def add_zap(reg):
    def zap_base(on):
        c = canvas16()
        bevel_block(c, 0, 0, 16, 16, '6', '7', '9')
        c.rect(3, 3, 10, 10, 'o')
        c.rect(4, 4, 8, 8, 'y' if on else 'd')
        big = Canvas(8, 8)
        for dx, dy in ((4, 0), (5, 0), (3, 1), (4, 1), (2, 2), (3, 2), (2, 3), (3, 3), (4, 3), (5, 3),
                       (4, 4), (5, 4), (3, 5), (4, 5), (3, 6), (2, 7)):
            big.set(dx, dy, 'w' if on else 'g')
        c.paste(big, 4, 4)
        return c
    for name, on in (("sZap_switch_off", False), ("sZap_switch_on", True)):
        base = zap_base(on)
        reg.sprite(name, 16, 16, [highlight(base, k) for k in range(5)],
                   what=f"zap switch {'on' if on else 'off'}: magnet highlight frames 0-4", who="zap switch Draw")
    def big_bolt(c):
        c.rect(5, 5, 6, 6, 'k')
        for dx, dy in ((3, 0), (4, 0), (2, 1), (3, 1), (1, 2), (2, 2), (3, 2), (4, 2), (3, 3),
                       (2, 4), (1, 5)):
            c.set(5 + dx, 5 + dy, 'y')
    # Closed, a dark barrier with live yellow bars (the colour of a switched-on zap switch).
    reg.sprite("sZap_block", 16, 16, [gate('6', '9', '7', big_bolt, False, bars='y'),
                                      gate('y', '9', 'g', big_bolt, True)],
               what="zap gate: 0 closed, 1 open", who=WHO)


# --- lasers ----------------------------------------------------------------------------------

def add_lasers(reg):
    """The beam is the hazard, so it burns red like the spike boxes' eyes: a white-hot core in a
    red band edged dark, pulsing thicker every other frame, with sparks running along it."""
    e = canvas16()
    bevel_block(e, 0, 0, 16, 16, '6', '7', '9')
    e.rect(2, 4, 10, 8, '9')
    e.rect(11, 3, 5, 10, 'o')
    e.rect(12, 4, 4, 8, 'q')
    e.rect(13, 6, 3, 4, 'r')
    e.rect(14, 7, 2, 2, 'w')
    e.rect(3, 6, 7, 1, 'g')
    e.rect(3, 9, 7, 1, 'g')
    reg.sprite("sLaser_right", 16, 16, [e], what="laser emitter firing right", who="laser Draw")
    for name, turn in (("sLaser_up", "rot90"), ("sLaser_left", "rot180"), ("sLaser_down", "rot270")):
        reg.sprite(name, 16, 16, [Derived(0, [turn], art="sLaser_right")],
                   what=f"laser emitter firing {name[7:]}", who="laser Draw")
    beams, ends = [], []
    for f in range(4):
        b = canvas16()
        wide = f % 2
        if wide:
            b.rect(0, 4, 16, 8, 'a')
        b.rect(0, 5, 16, 6, 'q')
        b.rect(0, 6 - wide, 16, 4 + 2 * wide, 'r')
        b.rect(0, 7, 16, 2, 'w')
        for x in range(f * 4 % 16, 16, 8):
            b.set(x, 6, 'h')
            b.set((x + 4) % 16, 9, 'y')
        beams.append(b)
        en = canvas16()
        en.disc(7.5, 7.5, 4 + wide, 'q')
        en.disc(7.5, 7.5, 3 + wide, 'r')
        en.disc(7.5, 7.5, 1.5 + wide * 0.5, 'w')
        rnd = random.Random(f)
        for k in range(6):
            a = rnd.uniform(0, 2 * math.pi)
            r = rnd.uniform(5, 7.5)
            en.set(round(7.5 + r * math.cos(a)), round(7.5 + r * math.sin(a)), 'y' if k % 2 else 'w')
        ends.append(en)
    reg.sprite("sLaser_beam", 16, 16, beams, origin=(8, 8),
               what="one cell of laser beam, drawn rotated by dir", who="laser Draw")
    reg.sprite("sLaser_end", 16, 16, ends, origin=(8, 8),
               what="where the beam hits", who="laser Draw")
    sw = []
    for k in range(5):
        c = canvas16()
        bevel_block(c, 0, 0, 16, 16, '6', '7', '9')
        c.disc(7.5, 7.5, 5, 'o')
        c.disc(7.5, 7.5, 4, ['d', 'q', 'q', 'r', 'r'][k])
        if k >= 2:
            c.disc(7.5, 7.5, 1.5 + k * 0.4, 'r' if k < 3 else ('p' if k < 4 else 'w'))
        c.set(6, 5, 'w' if k else 'g')
        sw.append(c)
    reg.sprite("sLaser_switch", 16, 16, sw, what="laser switch: frame 0 dark to 4 fully lit", who="laser switch Draw")
    sym = lambda c: c.rect(7, 7, 2, 2, 'w')
    reg.sprite("sLaser_block", 16, 16, [gate('s', 'v', 'p', sym, False), gate('s', 'v', 'p', sym, True)],
               what="laser gate: 0 closed, 1 open", who=WHO)


# --- spike boxes -------------------------------------------------------------------------------

def add_spikes(reg):
    """A hazard cell: a small, hot red core with glowing, scowling eyes; the spikes of each open
    side are two big silver teeth filling the cell's edge band, lit from the top left and rimmed
    dark, so that they read as sharp on any backdrop, and everything that looks sharp lies
    inside the cell that kills."""
    frames = []
    for f in range(4):
        c = canvas16()
        bevel_block(c, 4, 4, 8, 8, 'r', 'p', 'q')
        blink = f == 3
        for ex in (5, 9):
            if blink:
                c.hline(ex, ex + 1, 8, 'y')
            else:
                c.rect(ex, 7, 2, 2, 'y')
                c.set(ex + (f == 1), 7, 'w')
        c.line(5, 6, 6, 6, 'o')
        c.line(9, 6, 10, 6, 'o')
        c.set(5, 5, 'o')
        c.set(10, 5, 'o')
        frames.append(c)
    reg.sprite("sSpikebox", 16, 16, frames, what="spike box core (animates at 0.25)", who="spike box Draw")
    s = canvas16()
    tooth = ["wo..", "wwo.", "wwlo", "lgo.", "go.."]   # one spike pointing right
    for y0 in (3, 8):
        for dy, row in enumerate(tooth):
            for dx, ch in enumerate(row):
                if ch != '.':
                    s.set(12 + dx, y0 + dy, ch)
    reg.sprite("sSpikes", 16, 16, [s, Derived(0, ["rot90"]), Derived(0, ["rot180"]), Derived(0, ["rot270"])],
               what="spikes of one open side: 0 right, 1 up, 2 left, 3 down", who="spike box Draw")


# --- crates and clouds ---------------------------------------------------------------------------

def crate(fill, light, dark, mark):
    c = canvas16()
    bevel_block(c, 0, 0, 16, 16, fill, light, dark, round_corners=False)
    c.box(2, 2, 12, 12, dark)
    c.line(3, 3, 12, 12, dark)
    c.line(3, 12, 12, 3, dark)
    if mark:
        c.rect(3, 3, 10, 10, 'o')
        c.rect(4, 4, 8, 8, fill)
        c.hline(4, 11, 4, light)
        mark(c)
    for x, y in ((1, 1), (14, 1), (1, 14), (14, 14)):
        c.set(x, y, '7')
    return c


def add_crates(reg):
    reg.sprite("sPush_crate", 16, 16, [crate('u', 'y', 'm', None)],
               what="plain push crate", who=WHO)
    pos = crate('r', 'p', 'q', lambda c: plus(c, 7, 7, 'w', arm=2, thick=2))
    neg = crate('b', 'c', 'n', lambda c: minus(c, 7, 7, 'w', arm=2, thick=2))
    reg.sprite("sCrate_pos", 16, 16, [highlight(pos, k) for k in range(5)],
               what="positive crate: highlight frames 0-4", who="charged crate Draw")
    reg.sprite("sCrate_neg", 16, 16, [highlight(neg, k) for k in range(5)],
               what="negative crate: highlight frames 0-4", who="charged crate Draw")


def cloud_shape(f, fill='w', shade='l'):
    c = canvas16()
    bumps = [(4, 8, 3.6), (8, 6, 4.4), (12, 8, 3.4), (8, 10, 4.2)]
    wob = [0, 0.35, 0.6, 0.35][f]
    for i, (x, y, r) in enumerate(bumps):
        c.disc(x - 0.5, y - 0.5 + (wob if i % 2 else -wob), r, shade)
    for i, (x, y, r) in enumerate(bumps):
        c.disc(x - 0.5, y - 1 + (wob if i % 2 else -wob), r - 1, fill)
    c.set(6, 4, 'w' if fill == 'w' else fill)
    return c


def add_clouds(reg):
    frames = [cloud_shape(f) for f in range(4)]
    for f in frames:
        f.set(5, 8, 'd')
        f.set(10, 8, 'd')
        f.hline(7, 8, 10, 'g')
    reg.sprite("sCloud", 16, 16, frames, speed=0.1, what="push cloud (drawn with its dark rim)",
               who="cloud Draw")
    sh = canvas16()
    sh.ellipse(8.5, 13.5, 7, 2.5, 'z')
    reg.sprite("sCloud_shadow", 16, 16, [sh], what="shadow under a cloud (drawn black at 0.2)",
               who="cloud Draw")
    body = [cloud_shape(f, 'w', 'l') for f in range(4)]
    reg.sprite("sCloud_charged", 16, 16, body, speed=0.015,
               what="charged cloud body, white so the kind's tint colours it", who="charged cloud Draw")
    for name, sign, col, dark in (("sCloud_symbol_pos", +1, 'r', 'q'), ("sCloud_symbol_neg", -1, 'b', 'n')):
        frames = []
        for k in range(5):
            c = canvas16()
            c.disc(7.5, 7.5, 3.5, dark if k < 4 else 'w')
            c.disc(7.5, 7.5, 2.6, col if k < 2 else ('p' if sign > 0 else 'c') if k < 4 else col)
            (plus if sign > 0 else minus)(c, 7, 7, 'w' if k < 4 else dark, arm=1, thick=2)
            if k >= 1:
                c.ring(7.5, 7.5, 4.5 + (k >= 3), 'a' if k < 3 else 'i')
            frames.append(c)
        reg.sprite(name, 16, 16, frames, what=f"{'positive' if sign > 0 else 'negative'} cloud symbol: highlight 0-4",
                   who="charged cloud Draw")


# --- conveyors, keys, metal, pickups ---------------------------------------------------------

def conveyor(f, direction, piece):
    """A belt cell: the belt runs along the cell's top, so what rests on the cell rests on the
    belt, over a housing that makes the cell read as the solid floor it is."""
    c = canvas16()
    # The housing; end pieces close it on their outer side.
    left = 2 if piece == 'left' else 0
    right = 14 if piece == 'right' else 16
    c.rect(left, 10, right - left, 6, 'o')
    c.rect(left + (piece == 'left'), 11, right - left - (piece != 'mid'), 4, '9')
    c.hline(left + 1, right - 2, 11, '6')
    for x in (3, 11):
        if left < x < right - 1:
            c.set(x, 13, '7')
    # The belt.
    c.rect(0, 0, 16, 11, 'o')
    c.rect(0, 1, 16, 9, '6')
    c.hline(0, 15, 1, '7')
    # Treads move one way on the belt cells.
    for x in range(-8, 24, 4):
        xx = x + (f * direction) % 4
        c.rect(xx, 1, 2, 1, 'y')
        c.rect(xx + 1, 9, 2, 1, 'g')
    # Rollers inside.
    for cx in ((4, 12) if piece == 'mid' else ((5,) if piece == 'left' else (10,))):
        c.disc(cx, 5, 2.5, '9')
        c.disc(cx, 5, 1.5, '7')
        # Two opposite marks: half a turn looks like none, so four 45-degree steps loop.
        ang = f * math.pi / 4 * direction
        for a in (ang, ang + math.pi):
            c.set(round(cx + 1.5 * math.cos(a)), round(5 - 1.5 * math.sin(a)), 'w')
    # End pieces are rounded on their outer side and blink a lamp instead of moving, since
    # the same ends serve belts running either way.
    if piece in ('left', 'right'):
        cx = 6.0 if piece == 'left' else 10.0
        for y in range(0, 11):
            for x in range(16):
                beyond = x + 0.5 < cx if piece == 'left' else x + 0.5 > cx
                if beyond and (x + 0.5 - cx) ** 2 + (y + 0.5 - 5.5) ** 2 > 5.5 ** 2:
                    c.set(x, y, '.')
        inner = 15 if piece == 'left' else 0  # where the belt goes on into the next cell
        edge = c.copy()
        for y in range(16):
            for x in range(16):
                if x != inner and edge.get(x, y) != '.' and any(
                        edge.get(x + dx, y + dy) == '.' for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    c.set(x, y, 'o')
        c.set(4 if piece == 'left' else 11, 2, 'y' if f % 2 == 0 else 'm')
    return c


def add_conveyors(reg):
    for name, d in (("sConveyor_left", -1), ("sConveyor_right", 1)):
        reg.sprite(name, 16, 16, [conveyor(f, d, 'mid') for f in range(4)], speed=0.5,
                   what=f"conveyor belt cell moving {name[10:]}", who="conveyor Draw")
    reg.sprite("sConveyor_end_left", 16, 16, [conveyor(f, 0, 'left') for f in range(4)], speed=0.5,
               what="left end of a conveyor", who="conveyor Draw")
    reg.sprite("sConveyor_end_right", 16, 16, [conveyor(f, 0, 'right') for f in range(4)], speed=0.5,
               what="right end of a conveyor", who="conveyor Draw")


def key_shape(dy):
    c = canvas16()
    c.ring(5, 6 + dy, 3.2, 'y', 2)
    c.rect(8, 5 + dy, 7, 2, 'y')
    c.rect(12, 7 + dy, 1, 2, 'y')
    c.rect(14, 7 + dy, 1, 3, 'y')
    c.set(4, 4 + dy, 'h')
    c.hline(8, 13, 5 + dy, 'h')
    c.outline('m')
    return c


def add_keys(reg):
    bob = [0, 0, 1, 1, 1, 0, 0, -1]
    frames = []
    for f, dy in enumerate(bob):
        c = key_shape(dy + 1)
        if f in (2, 3):
            c.set(3, 5 + dy, 'w')
        frames.append(c)
    reg.sprite("sKey", 16, 16, frames, what="key, bobbing", who="key Draw")
    col = []
    for f in range(6):
        c = canvas16()
        r = 2 + f * 1.3
        c.ring(7.5, 7.5, r, 'y' if f < 3 else 'h', 1)
        if f < 4:
            star(c, 7, 7, 3 - f // 2, 'w')
        col.append(c)
    reg.sprite("sKey_collect", 16, 16, col, speed=1, what="key collected (effect at the key's corner)",
               who="effect")
    reg.sprite("sKey_block", 16, 16, key_gate(16, 6), what="key gate: 0 closed, then dissolving",
               who=WHO)
    reg.sprite("sKey_block_big", 32, 32, key_gate(32, 6), what="big key gate (2x2 cells), same frames",
               who=WHO)


def key_gate(size, n):
    """A gold door with a keyhole plate; later frames dissolve it pixel by pixel."""
    frames = []
    base = Canvas(size, size)
    bevel_block(base, 0, 0, size, size, 'y', 'h', 'u', round_corners=False)
    for x in range(size // 4, size - 1, size // 4):
        base.vline(x, 2, size - 3, 'u')
    plate = size // 2
    base.rect(plate - size // 4, plate - size // 4, size // 2, size // 2, 'o')
    base.rect(plate - size // 4 + 1, plate - size // 4 + 1, size // 2 - 2, size // 2 - 2, 'h')
    base.disc(plate - 0.5, plate - 1.5, size / 16, 'k')
    base.rect(plate - 1, plate - 1, 2, max(2, size // 8), 'k')
    rnd = random.Random(size)
    order = [(x, y) for y in range(size) for x in range(size)]
    rnd.shuffle(order)
    for f in range(n):
        c = base.copy()
        for x, y in order[: len(order) * f // n]:
            c.set(x, y, '.')
        frames.append(c)
    return frames


def metal(sign, breakable, swap=False):
    c = canvas16()
    bevel_block(c, 0, 0, 16, 16, '7', '8', '6', round_corners=False)
    for x, y in ((2, 2), (13, 2), (2, 13), (13, 13)):
        c.set(x, y, '9')
    if swap:
        core, light, dark = 'e', 'c', 'f'
    else:
        core, light, dark = ('r', 'p', 'q') if sign > 0 else ('b', 'c', 'n')
    c.rect(4, 4, 8, 8, 'o')
    c.rect(5, 5, 6, 6, core)
    c.hline(5, 10, 5, light)
    if not swap:
        (plus if sign > 0 else minus)(c, 7, 7, 'w', arm=1, thick=2)
    if breakable:
        crack(c)
    return c


def crack(c):
    """A crack across the whole face of a metal block, edge to edge and through the corner of
    its core (clear of the sign), with a lit lip on the metal beside it, so that it reads as
    split at a glance."""
    main = [(11, 0), (10, 2), (12, 4), (10, 6), (11, 8), (9, 10), (7, 11), (6, 13), (4, 15)]
    branches = ([(12, 4), (15, 6)], [(6, 13), (3, 12), (0, 13)])
    pixels = []
    for path in (main,) + branches:
        for (x0, y0), (x1, y1) in zip(path, path[1:]):
            n = max(abs(x1 - x0), abs(y1 - y0))
            for i in range(n + 1):
                p = (round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n))
                if p not in pixels:
                    pixels.append(p)
    for x, y in pixels:
        if c.get(x, y) != 'w':  # the sign stays whole
            c.set(x, y, '9')
    for x, y in pixels:         # the lip: metal just right of the crack catches the light
        if c.get(x + 1, y) in ('7', '6') and (x + 1, y) not in pixels:
            c.set(x + 1, y, '8')


def add_metal(reg):
    for name, sign, brk in (("sMetal", 1, False), ("sMetal_negative", -1, False),
                            ("sMetal_break", 1, True), ("sMetal_break_negative", -1, True)):
        base = metal(sign, brk)
        reg.sprite(name, 16, 16, [highlight(base, k) for k in range(5)],
                   what=f"{'positive' if sign > 0 else 'negative'}{' breakable' if brk else ''} metal anchor: highlight 0-4",
                   who=WHO)
    for name, brk in (("sMetal_swap", False), ("sMetal_break_swap", True)):
        base = metal(0, brk, swap=True)
        reg.sprite(name, 16, 16, [highlight(base, k) for k in range(5)],
                   what=f"swap block{' (breakable)' if brk else ''}: highlight 0-4", who="swap block Draw")
    arrows = []
    for k in range(5):
        c = canvas16()
        c.poly([(4, 6), (9, 6), (9, 3.5), (13, 8), (9, 12.5), (9, 10), (4, 10)], 'w' if k == 4 else 'h')
        c.outline('f' if k < 3 else 'o')
        arrows.append(c)
    reg.sprite("sMetal_swap_arrow", 16, 16, arrows, origin=(8, 8),
               what="arrow over a swap block, drawn rotated toward the swap", who="swap block Draw")


def add_pickups(reg):
    for name, sign, col, light, dark in (("sPickup_plus", 1, 'r', 'p', 'q'), ("sPickup_minus", -1, 'b', 'c', 'n')):
        frames = []
        for f in range(8):
            c = canvas16()
            dy = round(math.sin(f / 8 * 2 * math.pi) * 1.5)
            c.disc(7.5, 7.5 + dy, 5.5, dark)
            c.disc(7.5, 7.5 + dy, 4.5, col)
            c.disc(6.5, 6.0 + dy, 1.5, light)
            (plus if sign > 0 else minus)(c, 7, 7 + dy, 'w', arm=2, thick=2)
            if f in (1, 2):
                star(c, 12, 3 + dy, 1 + (f == 2), 'w')
            c.outline('o')
            frames.append(c)
        reg.sprite(name, 16, 16, frames,
                   what=f"pickup that makes the player {'positive' if sign > 0 else 'negative'}", who="pickup Draw")


def add_breakblock(reg):
    def block(cracked):
        c = canvas16()
        bevel_block(c, 0, 0, 16, 16, 'u', 'y', 'm', round_corners=False)
        c.hline(1, 14, 7, 'm')
        c.vline(7, 1, 6, 'm')
        c.vline(4, 8, 14, 'm')
        c.vline(11, 8, 14, 'm')
        if cracked:
            # Wide cracks with a pale lip, and chipped corners: the change reads at a glance.
            for d in (0, 1):
                c.line(1 + d, 1, 6 + d, 6, 'o')
                c.line(6 + d, 6, 9 + d, 12, 'o')
                c.line(6, 6 + d, 13, 2 + d, 'o')
            c.line(9, 12, 14, 14, 'o')
            c.line(3, 1, 7, 5, 'h')
            c.line(8, 5, 13, 2, 'h')
            for x, y in ((0, 0), (1, 0), (0, 1), (15, 15), (14, 15), (15, 14), (15, 0)):
                c.set(x, y, '.')
        return c
    reg.sprite("sBreakblock", 16, 16, [block(False), block(True)],
               what="crumbling block: 0 intact, 1 cracked", who="crumbling block Draw")
    back = []
    for cracked in (False, True):
        c = canvas16()
        c.rect(0, 0, 16, 16, 'm')
        c.box(0, 0, 16, 16, 'o')
        if cracked:
            c.line(2, 13, 13, 2, 'o')
        back.append(c)
    reg.sprite("sBreakblock_back", 16, 16, back, what="backing under a shaking crumbling block",
               who="crumbling block Draw")


def add_lift(reg):
    top = canvas16()
    top.rect(0, 0, 16, 6, 'o')
    top.rect(1, 1, 14, 4, 'j')
    top.hline(1, 14, 1, 'y')
    for x in range(2, 14, 3):
        top.set(x, 3, 'm')
    base = canvas16()
    base.rect(1, 8, 14, 8, 'o')
    base.rect(2, 9, 12, 6, '6')
    base.hline(2, 13, 9, '7')
    base.rect(6, 11, 4, 2, 'y')
    shaft = canvas16()
    shaft.rect(6, 0, 4, 16, 'o')
    shaft.rect(7, 0, 2, 16, '7')
    shaft.vline(7, 0, 15, '8')
    under = canvas16()
    under.rect(3, 5, 10, 3, 'o')
    under.rect(4, 5, 8, 2, '6')
    reg.sprite("sLift", 16, 16, [top, base, shaft, under],
               what="lift: 0 platform, 1 base, 2 shaft (stretched), 3 under the platform", who="lift Draw")


def add_goal(reg):
    frames = []
    for f in range(12):
        c = canvas16()
        c.rect(2, 14, 12, 2, 'o')
        c.rect(3, 14, 10, 1, '7')
        c.vline(4, 1, 13, 'o')
        c.vline(5, 1, 13, 'l')
        # One wave a loop: the goal animates through every frame while it waits, and holds
        # the last one once reached, so all twelve are the same flag.
        for x in range(6, 15):
            wave = math.sin((x - 6) / 2.0 - f * 2 * math.pi / 12) * 1.2
            y0 = round(2 + wave)
            for y in range(y0, y0 + 6):
                check = ((x - 6) // 2 + (y - y0) // 2) % 2
                c.set(x, y, 'w' if check else 'k')
        c.set(5, 0, 'y')
        c.set(4, 0, 'y')
        frames.append(c)
    reg.sprite("sGoal", 16, 16, frames, what="goal flag, one wave in 12 frames; held on frame 11 once reached",
               who=WHO)
    arrows = []
    for f in range(4):
        c = canvas16()
        dy = [0, 1, 2, 1][f]
        c.poly([(5, 2 + dy), (11, 2 + dy), (11, 7 + dy), (14, 7 + dy), (8, 13 + dy), (2, 7 + dy), (5, 7 + dy)], 'w')
        c.outline('o')
        arrows.append(c)
    reg.sprite("sGoal_arrow", 16, 16, arrows, what="hint arrow above the goal", who="goal Draw")


def add_secret(reg):
    frames = []
    for f in range(8):
        c = canvas16()
        cx, cy = 7.5, 7.5 + round(math.sin(f / 8 * 2 * math.pi))
        c.poly([(cx, cy - 6), (cx + 5, cy - 1), (cx, cy + 6), (cx - 5, cy - 1)], 's')
        c.poly([(cx, cy - 6), (cx + 5, cy - 1), (cx, cy - 1)], 'p')
        c.poly([(cx - 5, cy - 1), (cx, cy + 6), (cx, cy - 1)], 'v')
        c.outline('o')
        if f in (0, 1):
            star(c, 12, 3, 2 - f, 'w')
        frames.append(c)
    reg.sprite("sSecret", 16, 16, frames, speed=0.2, what="the world's hidden gem", who=WHO)


# --- effects ---------------------------------------------------------------------------------

def puff(seed, n):
    """A dust cloud: a round blob that swells, breaks into wisps and is gone."""
    rnd = random.Random(seed)
    blobs = [(math.cos(a) * 2.5, math.sin(a) * 2.5, rnd.uniform(2.6, 3.6))
             for a in (rnd.uniform(0, 6.3) + i * 2.1 for i in range(3))]
    frames = []
    for f in range(n):
        t = f / (n - 1)
        c = canvas16()
        for bx, by, r in blobs:
            spread = 1 + 1.4 * t
            cx, cy = 7.5 + bx * spread, 7.5 + by * spread - t * 2
            rr = r * (1.1 - 0.75 * t * t)
            c.disc(cx, cy, rr, 'l')
            c.disc(cx - 0.6, cy - 0.6, max(rr - 1.0, 0), 'w')
        if t > 0.6:
            for y in range(16):
                for x in range(16):
                    if (x + y + f) % 2 and c.get(x, y) == 'l':
                        c.set(x, y, '.')
        frames.append(c)
    return frames


def add_effects(reg):
    for i, num in enumerate((160, 161, 162)):
        reg.sprite(f"sPuff{i + 1}", 16, 16, puff(i + 7, 7 - i % 2), origin=(8, 8), speed=0.35, number=num,
                   what="dust puff (white, tinted by the caller)", who="effect")
    flash = []
    for f in range(5):
        c = Canvas(32, 32)
        r = [10, 14, 15, 12, 7][f]
        c.disc(15.5, 15.5, r, 'a' if f >= 3 else 'i')
        c.disc(15.5, 15.5, r * 0.7, 'w' if f < 3 else 'i')
        flash.append(c)
    reg.sprite("sFlash", 32, 32, flash, origin=(16, 16), speed=0.5, number=164,
               what="white flash", who="effect")
    sp = []
    for f in range(6):
        c = canvas16()
        r = [2, 4, 6, 5, 3, 1][f]
        star(c, 7, 7, r, 'w' if f < 4 else 'l', core='w')
        if f in (1, 2, 3):
            star(c, 12, 3, 1, 'w')
            star(c, 3, 12, f % 2 + 1, 'l')
        sp.append(c)
    reg.sprite("sSparkle", 16, 16, sp, origin=(8, 8), speed=0.25, number=163,
               what="sparkle at a teleport, swap or pickup", who="effect")
    bu = []
    for f in range(6):
        c = Canvas(9, 9)
        r = [1, 2, 4, 3, 2, 1][f]
        star(c, 4, 4, r, 'w' if f < 4 else 'l', core='w')
        bu.append(c)
    reg.sprite("sBurst", 9, 9, bu, origin=(4, 4), speed=0.25, number=165,
               what="burst star around the goal and the secret", who="effect")
    for name, col, light in (("sMagnet_pos", 'r', 'p'), ("sMagnet_neg", 'b', 'c'), ("sMagnet_zap", 'y', 'h')):
        frames = []
        for f in range(6):
            c = Canvas(24, 24)
            r = 6 + f * 1.6
            c.ring(11.5, 11.5, r, light if f > 2 else 'w', 2 if f < 4 else 1)
            c.ring(11.5, 11.5, r - 2, col, 1)
            if f < 2:
                c.box(4, 4, 16, 16, 'w')
            frames.append(c)
        reg.sprite(name, 24, 24, frames, origin=(4, 4), speed=0.25,
                   what="magnet hit ring around the target cell", who="effect")
    conf = []
    for shape in ("4x2", "3x3", "2x4", "5x1"):
        c = Canvas(6, 6)
        w, h = map(int, shape.split('x'))
        c.rect(3 - w // 2, 3 - h // 2, w, h, 'w')
        c.set(3 - w // 2, 3 - h // 2, 'l')
        conf.append(c)
    reg.sprite("sConfetti", 6, 6, conf, origin=(3, 3), number=166,
               what="confetti pieces, white so the tint colours them", who="confetti Draw")
    rockets = []
    for f in range(4):
        c = Canvas(7, 13)
        c.poly([(3.5, 0), (6, 3), (6, 8), (1, 8), (1, 3)], 'w')
        c.rect(2, 3, 3, 2, 'l')
        c.rect(0, 7, 2, 3, 'l')
        c.rect(5, 7, 2, 3, 'l')
        fl = [3, 4, 2, 4][f]
        c.rect(2, 8, 3, 1, 'h')
        c.vline(3, 9, 8 + fl, 'y' if f % 2 else 'h')
        rockets.append(c)
    reg.sprite("sFirework", 7, 13, rockets, origin=(3, 6), speed=0.5,
               what="firework rocket, white so its colour tints it", who="firework Draw")


def add_all(reg):
    add_player(reg)
    add_walls(reg)
    add_platforms(reg)
    add_invisible(reg)
    add_teleports(reg)
    add_switches(reg)
    add_zap(reg)
    add_lasers(reg)
    add_spikes(reg)
    add_crates(reg)
    add_clouds(reg)
    add_conveyors(reg)
    add_keys(reg)
    add_metal(reg)
    add_pickups(reg)
    add_breakblock(reg)
    add_lift(reg)
    add_goal(reg)
    add_secret(reg)
    add_effects(reg)
