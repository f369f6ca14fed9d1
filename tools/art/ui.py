"""Menus, HUD, touch buttons, key glyphs and the room transition's edges."""

import math
import random

from canvas import Canvas, text_width
from common import bevel_block, plus, minus, star
from fonts import MINI, main_font_dict
from palette import RAMP_CHARS
from registry import Derived

FONT = main_font_dict()
MENU = "menus"


def label(c, cx, y, s, col, font=FONT):
    c.text(round(cx - text_width(s, font) / 2), y, s, col, font)


# --- icons -------------------------------------------------------------------------------------

def stamp(c, art, x0, y0, scale):
    """Copies the inked pixels of `art` onto `c` at (x0, y0), each as a scale x scale block."""
    for y in range(art.h):
        for x in range(art.w):
            ch = art.get(x, y)
            if ch != '.':
                c.rect(x0 + x * scale, y0 + y * scale, scale, scale, ch)


def icon_play(c, cx, cy, col):
    c.poly([(cx - 6, cy - 8), (cx + 8, cy), (cx - 6, cy + 8)], col)


def icon_gear(c, cx, cy, col, hole):
    for i in range(8):
        a = i * math.pi / 4
        c.disc(cx + 8 * math.cos(a), cy + 8 * math.sin(a), 2.2, col)
    c.disc(cx, cy, 7.5, col)
    c.disc(cx, cy, 3, hole)


def icon_door(c, cx, cy, col, dark):
    c.rect(cx - 7, cy - 10, 14, 20, col)
    c.rect(cx - 5, cy - 8, 10, 18, dark)
    c.poly([(cx - 5, cy - 8), (cx + 3, cy - 5), (cx + 3, cy + 10), (cx - 5, cy + 10)], col)
    c.rect(cx + 1, cy, 1, 2, dark)


def icon_restart(c, cx, cy, col, r=8, thick=3):
    """A circular arrow turning clockwise, open at the top right."""
    ring = Canvas(c.w, c.h)
    ring.ring(cx, cy, r, col, thick)
    for y in range(c.h):
        for x in range(c.w):
            ang = math.degrees(math.atan2(cy - y, x - cx)) % 360
            if 20 < ang < 80:
                ring.set(x, y, '.')
    c.paste(ring, 0, 0)
    # Arrowhead at the gap's upper end, pointing right along the circle.
    a = math.radians(80)
    tx, ty = cx + (r - thick / 2) * math.cos(a), cy - (r - thick / 2) * math.sin(a)
    size = thick + 1.5
    c.poly([(tx - 1, ty - size), (tx + size + 1, ty), (tx - 1, ty + size)], col)


def icon_pause(c, cx, cy, col, h=12):
    c.rect(cx - 5, cy - h // 2, 3, h, col)
    c.rect(cx + 2, cy - h // 2, 3, h, col)


def icon_lock(c, cx, cy, col, dark):
    c.ring(cx, cy - 4, 4, col, 2)
    c.rect(cx - 6, cy - 3, 13, 10, col)
    c.rect(cx, cy, 1, 3, dark)


def icon_home(c, cx, cy, col):
    c.poly([(cx - 9, cy), (cx, cy - 9), (cx + 9, cy)], col)
    c.rect(cx - 6, cy, 13, 8, col)


def menu_card(w, h, selected, fill='d', edge='g'):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, 'w' if selected else 'o')
    c.rect(1, 1, w - 2, h - 2, fill if not selected else 'l')
    c.rect(2, 2, w - 4, h - 4, fill if not selected else 'w')
    for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        c.set(x, y, '.')
    c.hline(2, w - 3, h - 3, edge if not selected else 'l')
    return c


def add_main_menu(reg):
    icons = [lambda c, col, bg: icon_gear(c, 32, 34, col, bg),
             lambda c, col, bg: icon_play(c, 33, 34, col),
             lambda c, col, bg: icon_door(c, 32, 34, col, bg)]
    frames = []
    for sel in (True, False):
        for draw in icons:
            c = menu_card(64, 64, sel)
            c2 = Canvas(64, 80)
            c2.paste(c, 0, 8 if not sel else 0)
            draw_icon = Canvas(64, 80)
            draw(draw_icon, 'k' if sel else 'l', 'w' if sel else 'd')
            c2.paste(draw_icon, 0, 0 if sel else 8)
            frames.append(c2)
    reg.sprite("sMain_menu_buttons", 64, 80, frames, origin=(32, 0), number=1,
               what="main page icons: 0-2 selected, 3-5 not (options, play, quit)", who=MENU)
    quit_frames = []
    for sel in (False, True):
        for draw in (lambda c, col, bg: icon_home(c, 32, 36, col), lambda c, col, bg: icon_door(c, 32, 34, col, bg)):
            card = menu_card(64, 64, sel)
            c = Canvas(64, 80)
            c.paste(card, 0, 0 if sel else 8)
            ic = Canvas(64, 80)
            draw(ic, 'k' if sel else 'l', 'w' if sel else 'd')
            c.paste(ic, 0, 0 if sel else 8)
            quit_frames.append(c)
    reg.sprite("sQuit_buttons", 64, 80, quit_frames, number=18,
               what="quit page icons: 0-1 not selected, 2-3 selected (main menu, quit game)", who=MENU)


def add_pause_menu(reg):
    draws = [lambda c, col, bg: icon_restart(c, 32, 32, col, r=9, thick=4),
             lambda c, col, bg: icon_play(c, 33, 32, col),
             lambda c, col, bg: icon_gear(c, 32, 32, col, bg),
             lambda c, col, bg: icon_home(c, 32, 34, col)]
    frames = []
    for sel in (False, True):
        for draw in draws:
            c = menu_card(64, 64, sel)
            draw(c, 'k' if sel else 'l', 'w' if sel else 'd')
            frames.append(c)
    reg.sprite("sPause_buttons", 64, 64, frames, origin=(32, 0), number=2,
               what="pause entries: 0-3 not selected, 4-7 selected (restart, continue, options, quit to menu)", who=MENU)


# --- world and level select --------------------------------------------------------------------

def world_cell(w, selected):
    D, d, m, L = RAMP_CHARS[w]
    c = Canvas(56, 64)
    c.rect(0, 0, 56, 64, 'w' if selected else 'o')
    c.rect(1, 1, 54, 62, d)
    c.rect(2, 2, 52, 40, D)
    # A little landscape of the world: hills and a wall with the player on it.
    for x in range(2, 54):
        hy = round(26 + 5 * math.sin(x / 7 + w) + 3 * math.sin(x / 3.1 + 2 * w))
        c.vline(x, hy, 41, d)
    # The ground is the world's own wall, as its levels build it.
    from level import wall_frame
    tile = wall_frame(w)
    for x in range(2, 54):
        for y in range(34, 42):
            c.set(x, y, tile.get((x - 2) % 16, y - 34))
    from level import player_body
    stamp(c, player_body(+1), 20, 18, 1)
    # The band below the picture stays plain: the game writes the progress there.
    c.rect(2, 43, 52, 19, 'o' if not selected else D)
    if selected:
        c.box(1, 1, 54, 62, 'h')
    return c


def add_world_select(reg):
    reg.sprite("sWorld_buttons", 56, 64, [world_cell(w, False) for w in range(8)], number=3,
               what="world cells, not selected, one per world", who=MENU)
    reg.sprite("sWorld_buttons_selected", 56, 64, [world_cell(w, True) for w in range(8)], number=4,
               what="world cells, selected", who=MENU)
    for name, num, pointer in (("sNext_page_button", 5, 1), ("sPrev_page_button", 6, -1)):
        frames = []
        for sel in (False, True):
            c = menu_card(56, 64, sel)
            col = 'k' if sel else 'l'
            cx = 28
            for k in (-5, 5):
                c.poly([(cx + k - 5 * pointer, 22), (cx + k + 6 * pointer, 32), (cx + k - 5 * pointer, 42)], col)
            frames.append(c)
        reg.sprite(name, 56, 64, frames, number=num,
                   what=f"{'next' if pointer > 0 else 'previous'} page cell: 0 plain, 1 selected", who=MENU)
    frames = []
    for sel in (False, True):
        c = menu_card(56, 64, sel, fill='9')
        icon_lock(c, 28, 32, 'g' if not sel else 'd', 'k')
        frames.append(c)
    reg.sprite("sLocked_button", 56, 64, frames, number=7, what="locked world cell: 0 plain, 1 selected", who=MENU)
    prog = []
    for n in range(21):
        c = Canvas(56, 6)
        c.rect(2, 0, 52, 6, 'o')
        c.rect(3, 1, 50, 4, 'd')
        fill = round(50 * n / 20)
        if fill:
            c.rect(3, 1, fill, 4, 'y' if n < 20 else 'e')
            c.hline(3, 2 + fill, 1, 'h' if n < 20 else 'c')
        prog.append(c)
    reg.sprite("sWorld_progress", 56, 6, prog, number=8, what="progress bar: frame n = n of 20 levels", who=MENU)


def level_button(kind, selected):
    c = Canvas(28, 26)
    base = {'open': ('d', 'g'), 'done': ('f', 'e'), 'spare': ('f', 'e'), 'locked': ('9', '6')}[kind]
    c.rect(0, 0, 28, 26, 'w' if selected else 'o')
    c.rect(1, 1, 26, 24, base[1] if not selected else 'l')
    c.rect(2, 2, 24, 21, base[0] if not selected else 'w')
    for x, y in ((0, 0), (27, 0), (0, 25), (27, 25)):
        c.set(x, y, '.')
    if kind in ('done', 'spare'):
        # A small tick in the top-left corner, clear of the number the game writes.
        for x, y in ((2, 5), (3, 6), (4, 7), (5, 6), (6, 5), (7, 4), (8, 3)):
            c.rect(x, y, 1, 2, 'y' if not selected else 'f')
    if kind == 'locked':
        icon_lock(c, 14, 14, 'g' if not selected else 'd', 'k')
    return c


def add_level_select(reg):
    kinds = ['open', 'done', 'spare', 'locked']
    frames = [level_button(k, False) for k in kinds] + [level_button(k, True) for k in kinds]
    reg.sprite("sLevel_buttons", 28, 26, frames, number=11,
               what="level cell: 0 open, 1 completed, 3 locked; +4 selected (2 and 6 spare)", who=MENU)
    nums = []
    for n in range(1, 21):
        c = Canvas(28, 26)
        s = str(n)
        x = 14 - (text_width(s, FONT) * 2 + 1) // 2
        for ch in s:
            rows = FONT[ch]
            for gy, row in enumerate(rows):
                for gx, v in enumerate(row):
                    if v != '.':
                        c.rect(x + gx * 2, 4 + gy * 2, 2, 2, 'k')
            x += (len(rows[0]) + 1) * 2
        nums.append(c)
    reg.sprite("sLevel_numbers", 28, 26, nums, number=17, what="number on the selected cell: frame n-1 for level n",
               who=MENU)
    panel = Canvas(128, 82)
    panel.rect(0, 0, 128, 82, 'w')
    for x, y in ((0, 0), (127, 0), (0, 81), (127, 81)):
        panel.set(x, y, '.')
    reg.sprite("sLevel_panel", 128, 82, [panel], number=45,
               what="panel behind the level preview (tinted by the code)", who=MENU)


def add_previews(reg):
    """The panel each level's preview is drawn on: the world's deepest colour in a dark frame.
    The packer draws every level over it from the level's room (frames 1-20), so the previews
    always show the levels as they are built; frame 0 is never drawn by the game."""
    for w in range(8):
        D = RAMP_CHARS[w][0]
        blank = Canvas(120, 74)
        blank.rect(0, 0, 120, 74, D)
        blank.box(0, 0, 120, 74, 'o')
        reg.sprite(f"sLevel_previews{w}", 120, 74, [blank] + [Derived(0)] * 20, number=46 + w,
                   what=f"level previews of world {w}: frame n for level n (1-20), drawn by the packer "
                        "from the rooms", who=MENU)


# --- key glyphs ---------------------------------------------------------------------------------

def keycap(label_text=None, arrow=None, round_=False):
    c = Canvas(11, 11)
    if round_:
        c.disc(5, 5, 5.2, 'o')
        c.disc(5, 4.6, 4.4, 'l')
        c.disc(5, 4.2, 3.8, 'w')
    else:
        c.rect(0, 0, 11, 11, 'o')
        c.rect(1, 1, 9, 9, 'g')
        c.rect(1, 1, 9, 8, 'w')
        for x, y in ((0, 0), (10, 0), (0, 10), (10, 10)):
            c.set(x, y, '.')
    if label_text:
        g = MINI[label_text]
        for gy, row in enumerate(g):
            for gx, v in enumerate(row):
                if v != '.':
                    c.set(4 + gx, 2 + gy, 'k')
    if arrow is not None:
        pts = [(3, 5), (5, 3), (7, 5)] if arrow == 'up' else [(3, 3), (5, 5), (3, 7)]
        tri = Canvas(11, 11)
        for y, row in enumerate([".....k.....", "....kkk....", "...kkkkk...", "..kkkkkkk..",
                                 "....kkk....", "....kkk...."]):
            for x, ch in enumerate(row):
                if ch != '.':
                    tri.set(x, y + 2, ch)
        return c, tri
    return c


def arrow_key(direction, round_=False):
    """A cap with an arrow; direction as the game's frames: 0 right, 1 up, 2 left, 3 down."""
    c, tri = keycap(arrow='up', round_=round_)
    turns = [3, 0, 1, 2][direction]
    for _ in range(turns):
        rot = Canvas(11, 11)
        for y in range(11):
            for x in range(11):
                rot.set(x, y, tri.get(10 - y, x))
        tri = rot
    c.paste(tri, 0, -1 if not round_ else 0)
    return c


def dpad(direction):
    c = Canvas(11, 11)
    c.rect(3, 0, 5, 11, 'o')
    c.rect(0, 3, 11, 5, 'o')
    c.rect(4, 1, 3, 9, 'g')
    c.rect(1, 4, 9, 3, 'g')
    dx, dy = [(1, 0), (0, -1), (-1, 0), (0, 1)][direction]
    c.rect(4 + dx * 3, 4 + dy * 3, 3, 3, 'w')
    return c


def add_key_glyphs(reg):
    wasd = [keycap(k) for k in "DWAS"] + [keycap('L'), keycap('K'), keycap('R')]
    arrows = [arrow_key(d) for d in range(4)] + [keycap('Z'), keycap('X'), keycap('R')]
    pad = [dpad(d) for d in range(4)]
    for ch, col in (('A', 'e'), ('B', 'r'), ('Y', 'y')):
        c = Canvas(11, 11)
        c.disc(5, 5, 5.2, 'o')
        c.disc(5, 5, 4.4, col)
        g = MINI[ch]
        for gy, row in enumerate(g):
            for gx, v in enumerate(row):
                if v != '.':
                    c.set(4 + gx, 3 + gy, 'w')
        pad.append(c)
    what = "key glyphs: 0 right, 1 up, 2 left, 3 down, 4 confirm, 5 back, 6 restart"
    reg.sprite("sKeys_arrows", 11, 11, arrows, number=12, what="arrow keys " + what, who=MENU)
    reg.sprite("sKeys_wasd", 11, 11, wasd, number=13, what="WASD " + what, who=MENU)
    reg.sprite("sKeys_gamepad", 11, 11, pad, number=14, what="gamepad " + what, who=MENU)
    start = Canvas(11, 11)
    start.ellipse(5, 5, 5.4, 4, 'o')
    start.ellipse(5, 5, 4.4, 3, 'g')
    for y in (3, 5, 7):
        start.hline(3, 7, y, 'w')
    reg.sprite("sKey_pause", 11, 11, [start, keycap('P')], what="pause key: 0 gamepad start, 1 keyboard P",
               who="tutorial hint")


# --- touch buttons and HUD -----------------------------------------------------------------------

def touch_button(draw, fill='d'):
    c = Canvas(32, 32)
    c.rect(0, 0, 32, 32, 'o')
    c.rect(1, 1, 30, 30, 'l')
    c.rect(2, 2, 28, 27, 'w')
    for x, y in ((0, 0), (31, 0), (0, 31), (31, 31), (1, 1), (30, 1), (1, 30), (30, 30)):
        c.set(x, y, '.' if x in (0, 31) or y in (0, 31) else 'o')
    draw(c)
    return c


def add_touch(reg):
    reg.sprite("sRestart_button", 32, 32, [touch_button(lambda c: icon_restart(c, 15.5, 15, 'k', r=8, thick=3))],
               number=19, what="touch restart button", who="HUD")
    reg.sprite("sRestart_button_blink", 32, 32,
               [touch_button(lambda c: (c.rect(2, 2, 28, 27, 'y'), icon_restart(c, 15.5, 15, 'k', r=8, thick=3)))],
               number=20, what="touch restart button, blink look after a death", who="HUD")
    reg.sprite("sPause_button", 32, 32, [touch_button(lambda c: icon_pause(c, 16, 15, 'k'))],
               number=21, what="touch pause button", who="HUD")
    reg.sprite("sBack_button", 32, 32, [touch_button(lambda c: c.poly([(7, 15), (17, 6), (17, 11), (25, 11),
                                                                      (25, 19), (17, 19), (17, 24)], 'k'))],
               number=22, what="touch back button", who=MENU)
    reg.sprite("sOptions_button", 32, 32, [touch_button(lambda c: icon_gear(c, 15.5, 15, 'k', 'w'))],
               number=23, what="touch options button", who="mobile menu buttons")

    def person(c):
        c.disc(15.5, 10, 4, 'k')
        c.ellipse(15.5, 23, 8, 5, 'k')
        c.rect(2, 26, 28, 3, 'w')
    reg.sprite("sSignin_button", 32, 32, [touch_button(person)], number=24,
               what="touch sign-in button", who="mobile menu buttons")

    def trophy(c):
        c.rect(0, 0, 32, 32, '.')
        c.disc(15.5, 15.5, 15, 'o')
        c.disc(15.5, 15.5, 14, 'w')
        c.poly([(9, 7), (22, 7), (20, 17), (11, 17)], 'g')
        c.rect(14, 17, 3, 4, 'g')
        c.rect(10, 21, 11, 3, 'g')
        c.ring(9, 11, 3, 'g', 1)
        c.ring(22, 11, 3, 'g', 1)
    reg.sprite("sAchievements_button", 32, 32, [touch_button(trophy)], number=25,
               what="touch achievements button (white, tinted by the code)", who="mobile menu buttons")
    rings = []
    for i in range(5):
        c = Canvas(48, 48)
        c.ring(23.5, 23.5, 17 + i * 1.5, 'w' if i < 2 else 'h', 1.2)
        rings.append(c)
    reg.sprite("sRestart_highlight", 48, 48, rings, origin=(16, 16), number=33,
               what="restart highlight: five rings drawn on top of each other", who="HUD")


def add_wipe(reg):
    """The band tips of the room transition, white so the world colour tints them."""
    def tip(pointing_right, pointed):
        c = Canvas(32, 32)
        for y in range(32):
            d = abs(y - 15.5) / 16
            # The "in" tip is an arrow head, the "out" tip a rounded end.
            reach = 30 * (1 - d) if pointed else 30 * math.sqrt(max(0.0, 1 - d * d))
            for x in range(0, min(round(reach), 32)):
                c.set(x if pointing_right else 31 - x, y, 'w')
        return c
    for name, num, jag in (("sWipe_edge_in", 9, True), ("sWipe_edge_out", 10, False)):
        reg.sprite(name, 32, 32, [tip(True, jag), tip(False, jag)], number=num,
                   what="transition band tip: 0 band from the left, 1 band from the right", who="transition")


# --- options, credits, intro, tutorials ----------------------------------------------------------

def add_options(reg):
    # As tall as the 24-pixel edge bar it is drawn against, from the bar's top, so that the
    # pointer stands at the middle of the row.
    m0 = Canvas(8, 24)
    m0.poly([(0, 8), (7, 12), (0, 16)], 'w')
    m1 = Canvas(8, 24)
    m1.poly([(0, 8), (7, 12), (0, 16)], 'y')
    reg.sprite("sOptions_marker", 8, 24, [m0, m1], what="row marker, centred on the row's edge bar; 1 on the screen-shake row",
               who="options")
    seg_on = Canvas(7, 9)
    seg_on.rect(0, 0, 7, 9, 'o')
    seg_on.rect(1, 1, 5, 7, 'w')
    seg_off = Canvas(7, 9)
    seg_off.rect(0, 0, 7, 9, 'o')
    seg_off.rect(1, 1, 5, 7, 'd')
    reg.sprite("sVolume_bar", 7, 9, [seg_on, seg_off], what="volume segment: 0 filled, 1 empty", who="options")
    sizes = []
    for hl in (False, True):
        for i in range(5):
            c = Canvas(17, 12)
            w = 6 + i * 2
            h = 4 + i
            c.rect(8 - w // 2, 11 - h - 1, w, h + 1, 'y' if hl else 'g')
            c.rect(8 - w // 2 + 1, 11 - h, w - 2, h - 1, 'k')
            sizes.append(c)
    reg.sprite("sScreen_size", 17, 12, sizes, what="screen sizes 0-4; 5-9 the current one", who="options")
    onoff = []
    for hl in (False, True):
        for v in (0, 1):
            c = Canvas(21, 12)
            c.rect(0, 0, 21, 12, 'y' if hl else 'g')
            c.rect(1, 1, 19, 10, 'k')
            c.text(3, 1, "on" if v else "off", 'y' if hl else 'l', {k: FONT[k][1:] for k in "onf"})
            onoff.append(c)
    reg.sprite("sOption_onoff", 21, 12, onoff, what="off/on: 0-1 plain, 2-3 the current value", who="options")
    # The touch cells' icons: a disc as wide as the cell (60 px), the label under it.
    def music(c, col, bg):
        for x in (20, 34):
            c.ellipse(x, 36, 4.5, 3.5, col)
            c.rect(x + 3, 16, 2, 20, col)
        c.poly([(23, 14), (39, 10), (39, 15), (23, 19)], col)

    def speaker(c, col, bg):
        c.rect(15, 21, 7, 10, col)
        c.poly([(21, 21), (30, 13), (30, 39), (21, 31)], col)
        for r in (6, 11):
            for a in range(-50, 51, 4):
                t = math.radians(a)
                c.rect(round(31 + r * math.cos(t)), round(26 + r * math.sin(t)), 2, 2, col)

    def shake(c, col, bg):
        c.rect(18, 16, 24, 18, col)
        c.rect(20, 18, 20, 14, bg)
        c.rect(26, 35, 8, 2, col)
        c.rect(22, 37, 16, 2, col)
        for x in (11, 46):
            c.rect(x, 19, 2, 4, col)
            c.rect(x + (-3 if x < 30 else 3), 25, 2, 4, col)

    def unlock(c, col, bg):
        c.ring(22, 17, 6, col, 2.5)
        c.rect(25, 17, 5, 6, bg)  # the shackle swung open
        c.rect(19, 22, 22, 16, col)
        c.rect(29, 27, 2, 6, bg)

    def disc(fill):
        c = Canvas(60, 54)
        c.disc(29.5, 26.5, 26, 'o')
        c.disc(29.5, 26.5, 25, fill)
        return c

    for name, on in (("sMobile_option_off", False), ("sMobile_option_on", True)):
        frames = []
        for draw in (music, speaker, shake, unlock):
            bg = 'e' if on else 'd'
            c = disc(bg)
            draw(c, 'w' if on else 'g', bg)
            frames.append(c)
        reg.sprite(name, 60, 54, frames,
                   what=f"touch option icons, {'on' if on else 'off'} (music, sfx, screen shake, unlock)",
                   who="options")
    c = disc('g')
    c.rect(21, 12, 18, 26, 'o')
    c.rect(22, 13, 16, 24, 'w')
    for y in (17, 21, 25, 29, 33):
        c.hline(24, 35, y, 'g')
    reg.sprite("sMobile_credits", 60, 54, [c], what="touch credits icon", who="options")


def add_credits(reg):
    def link_icon(licence, sel):
        """A notice that ships with the game: a page of our own credits, or a page of licences
        with its seal. The page keeps to the upper part: the credits screen writes the icon's
        caption along its foot."""
        c = Canvas(44, 36)
        back = 'l' if sel else 'd'
        c.rect(0, 0, 44, 36, 'w' if sel else 'o')
        c.rect(1, 1, 42, 34, back)
        rim = 'k' if sel else 'o'
        c.rect(15, 3, 14, 19, rim)
        c.rect(16, 4, 12, 17, 'w')
        # The folded top corner.
        for i in range(4):
            c.hline(24 + i, 28, 3 + i, back)
        c.line(24, 3, 28, 7, rim)
        c.hline(24, 28, 7, rim)
        c.vline(24, 3, 7, rim)
        lines = (6, 9, 12) if licence else (6, 9, 12, 15, 18)
        for y in lines:
            c.hline(18, 25 if y > 6 else 22, y, 'g')
        if licence:
            c.disc(24, 16, 3, 'j')
            c.ring(24, 16, 3, 'u', 1)
            c.poly([(22, 18), (21, 23), (23, 21.5), (24, 23), (25, 19)], 'q')
            c.set(24, 16, 'h')
        return c
    frames = [link_icon(False, False), link_icon(True, False),
              link_icon(False, True), link_icon(True, True)]
    reg.sprite("sCredits_links", 44, 36, frames, number=37,
               what="link icons: frame i per column (0 our credits, 1 licences), 2+i selected",
               who="credits")
    panel = Canvas(280, 128)
    panel.rect(0, 0, 280, 128, 'w')
    for x, y in ((0, 0), (279, 0), (0, 127), (279, 127)):
        panel.set(x, y, '.')
    reg.sprite("sCredits_panel", 280, 128, [panel], origin=(140, 0), number=38,
               what="panel behind the credits (tinted by the code)", who="credits")
    # Under the thanks text, along the panel's bottom: the player pulling itself to a metal
    # block with its magnet.
    from level import player_body, player_firing, metal
    pic = Canvas(96, 96)
    pic.rect(0, 93, 96, 2, 'g')
    pic.hline(0, 95, 95, 'o')
    block = metal(+1, False)
    pic.paste(block, 2, 77)
    body = player_firing(player_body(+1), 1.0).flipx()
    pic.paste(body, 74, 77)
    for x in range(19, 74, 3):
        pic.rect(x, 84, 2, 1, 'h')
    reg.sprite("sCredits_picture", 96, 96, [pic], number=39,
               what="picture on the credits panel: a strip along its bottom", who="credits")


def big_text(c, x, y, s, col, scale, shadow=None):
    for ch in s:
        rows = FONT[ch]
        for gy, row in enumerate(rows):
            for gx, v in enumerate(row):
                if v != '.':
                    if shadow:
                        c.rect(x + gx * scale + scale // 2 + 1, y + gy * scale + scale // 2 + 1, scale, scale, shadow)
        for gy, row in enumerate(rows):
            for gx, v in enumerate(row):
                if v != '.':
                    c.rect(x + gx * scale, y + gy * scale, scale, scale, col)
        x += (len(rows[0]) + 1) * scale
    return x


def add_intro(reg):
    s = "tarvolin"
    w = sum((len(FONT[ch][0]) + 1) * 4 for ch in s) - 4
    letters = Canvas(200, 64)
    big_text(letters, 100 - w // 2, 8, s, 'w', 4, shadow='q')
    inked = [y for y in range(letters.h) if any(letters.get(x, y) != '.' for x in range(letters.w))]
    top, bottom = inked[0], inked[-1]
    # The letters' lower part in the positive colour, as the player's own red.
    for y in range(top + (bottom - top) * 3 // 5, bottom + 1):
        for x in range(200):
            if letters.get(x, y) == 'w':
                letters.set(x, y, 'p' if y < top + (bottom - top) * 3 // 5 + 4 else 'r')
    # Centred on the sprite's origin, with room for the outline.
    title = Canvas(200, 44)
    title.paste(letters, 0, 22 - (top + bottom + 1) // 2)
    title.outline('o')
    reg.sprite("sTitle", 200, 44, [title], origin=(100, 22), what="the game's title", who="intro")
    logo = Canvas(64, 64)
    logo.disc(31.5, 31.5, 30, 'o')
    logo.disc(31.5, 31.5, 28, 'C')
    logo.disc(31.5, 31.5, 22, 'A')
    from level import player_body
    stamp(logo, player_body(+1), 16, 16, 2)
    reg.sprite("sIntro_logo", 64, 64, [logo], origin=(32, 32), what="the studio logo shown first", who="intro")
    for name, motion in (("sFinger_tap", "tap"), ("sFinger_swipe", "swipe"), ("sFinger_hold", "hold")):
        frames = []
        for f in range(8):
            dx = {'tap': 0, 'swipe': round(-6 + 12 * f / 7), 'hold': round(-6 + 12 * min(f, 4) / 4)}[motion]
            dy = {'tap': [0, 1, 2, 2, 1, 0, 0, 0][f], 'swipe': 0, 'hold': 0}[motion]
            press = (motion == 'tap' and f in (2, 3)) or (motion != 'tap' and 1 <= f <= 6)
            frames.append(finger(13 + dx, 4 + dy, press))
        reg.sprite(name, 32, 32, frames, what=f"touch hint finger: {motion}", who="tutorial hint / intro")


def finger(x, y, press):
    """A hand pointing up with its fingertip at (x + 2, y)."""
    c = Canvas(32, 32)
    if press:
        c.ring(x + 1.5, y + 1, 4.5, 'i', 1)
    hand = Canvas(32, 32)
    hand.rect(x, y + 1, 4, 12, 'w')
    hand.rect(x + 1, y, 2, 1, 'w')
    for i, (fx, fy) in enumerate(((4, 7), (7, 8), (10, 9))):
        hand.rect(x + fx, y + fy, 3, 6, 'w')
        hand.vline(x + fx, y + fy + 1, y + fy + 3, 'l')
    hand.rect(x - 1, y + 11, 14, 9, 'w')
    hand.rect(x - 4, y + 10, 4, 6, 'w')
    hand.rect(x, y + 19, 12, 4, 'w')
    hand.hline(x, x + 11, y + 22, 'l')
    hand.rect(x - 1, y + 23, 14, 4, 'b')
    hand.outline('o')
    c.paste(hand, 0, 0)
    return c


def add_all(reg):
    add_main_menu(reg)
    add_pause_menu(reg)
    add_world_select(reg)
    add_level_select(reg)
    add_previews(reg)
    add_key_glyphs(reg)
    add_touch(reg)
    add_wipe(reg)
    add_options(reg)
    add_credits(reg)
    add_intro(reg)
