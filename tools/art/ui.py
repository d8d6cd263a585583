"""Interface pictures: buttons and their glows, panels, option widgets, banners, the level-map
slot frame, the menu chain, the tip arrow, the credits and the help icon columns."""
import math

import cairo
import numpy as np
from PIL import ImageFont

from lib import (mix, poly, rounded_rect, radial_glow, flare, render, save_png, strip, star,
                 text_path, fancy_text, blur, FONT_SQUEALER, FONT_MAIN, FONT_SERIF)
import gems
import tiles
import pieces
import hourglass

GOLD = ((0.42, 0.26, 0.04), (0.86, 0.64, 0.22), (1.0, 0.93, 0.62))
NAVY = ((0.03, 0.06, 0.14), (0.08, 0.14, 0.30), (0.22, 0.34, 0.58))


# ---------------------------------------------------------------- buttons

def plate(c, x, y, w, h, r, t, hover, rim=GOLD, face=NAVY):
    """A dark enamel plate in a gold rim; a glint runs round the rim over the idle loop."""
    dark, base, light = face
    rd, rb, rl = rim
    # drop shadow
    rounded_rect(c, x + 1, y + 2, w - 1, h - 2, r)
    c.set_source_rgba(0, 0, 0, 0.45)
    c.fill()
    # rim
    rounded_rect(c, x + 0.5, y + 0.5, w - 2, h - 3, r)
    g = cairo.LinearGradient(0, y, 0, y + h)
    g.add_color_stop_rgb(0, *(mix(rl, (1, 1, 1), 0.3) if hover else rl))
    g.add_color_stop_rgb(0.5, *(mix(rb, rl, 0.4) if hover else rb))
    g.add_color_stop_rgb(1, *rd)
    c.set_source(g)
    c.fill()
    # face
    inset = 3
    rounded_rect(c, x + inset, y + inset, w - 2 * inset - 1, h - 2 * inset - 2, max(r - 2, 1))
    g = cairo.LinearGradient(0, y + inset, 0, y + h - inset)
    k = 0.38 if hover else 0.0
    g.add_color_stop_rgb(0, *mix(mix(base, light, 0.55), light, k))
    g.add_color_stop_rgb(0.48, *mix(base, light, k * 0.8))
    g.add_color_stop_rgb(0.52, *mix(dark, base, 0.6 + k))
    g.add_color_stop_rgb(1, *mix(mix(dark, base, 0.9), light, k * 0.6))
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgba(0, 0, 0, 0.6)
    c.set_line_width(1)
    c.stroke()
    if hover:
        c.save()
        rounded_rect(c, x + inset, y + inset, w - 2 * inset - 1, h - 2 * inset - 2, max(r - 2, 1))
        c.clip()
        g = cairo.RadialGradient(x + w / 2, y + h, 0, x + w / 2, y + h, w * 0.55)
        g.add_color_stop_rgba(0, 0.45, 0.85, 1.0, 0.45)
        g.add_color_stop_rgba(1, 0.45, 0.85, 1.0, 0.0)
        c.set_source(g)
        c.paint()
        c.restore()
    # glossy upper half
    rounded_rect(c, x + inset + 2, y + inset + 1, w - 2 * inset - 5, (h - 2 * inset) * 0.42, max(r - 3, 1))
    g = cairo.LinearGradient(0, y + inset, 0, y + h * 0.5)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.28 + (0.12 if hover else 0))
    g.add_color_stop_rgba(1, 1, 1, 1, 0.02)
    c.set_source(g)
    c.fill()
    # the idle glint sweeping across the face
    c.save()
    rounded_rect(c, x + inset, y + inset, w - 2 * inset - 1, h - 2 * inset - 2, max(r - 2, 1))
    c.clip()
    pos = x - w * 0.4 + t * w * 1.8
    g = cairo.LinearGradient(pos - 18, 0, pos + 18, 0)
    a = 0.22 if hover else 0.10
    g.add_color_stop_rgba(0, 1, 1, 1, 0)
    g.add_color_stop_rgba(0.5, 0.7, 0.9, 1, a)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c.set_source(g)
    c.paint()
    c.restore()
    # rim sparkle
    # a spark running round the rim, kept clear of the cell edges
    iw, ih = w - 2 * r, h - 8
    sp = t * 2 * (iw + ih)
    if sp < iw:
        sx, sy = x + r + sp, y + 2
    elif sp < iw + ih:
        sx, sy = x + w - 3, y + 4 + (sp - iw)
    elif sp < 2 * iw + ih:
        sx, sy = x + w - r - (sp - iw - ih), y + h - 4
    else:
        sx, sy = x + 2, y + h - 4 - (sp - 2 * iw - ih)
    flare(c, sx, sy, 5 if hover else 3.5, (1, 0.95, 0.7), 0.9 if hover else 0.55, rays=4)


def button_strip(w, h, hover, rows=None, r=9):
    def draw(c, i, t):
        plate(c, 0, 0, w, h if rows is None else rows, r, t, hover)
    return strip(w, h, 16, draw)


def glow(w, h, col, pad):
    def draw(c):
        s = render(w, h, lambda cc: (rounded_rect(cc, pad, pad, w - 2 * pad, h - 2 * pad, 12),
                                     cc.set_source_rgba(*col, 1.0), cc.fill()))
        b = blur(s, pad * 0.55)
        from lib import paint_array
        paint_array(c, b)
    return render(w, h, draw)


def selected(c):
    rounded_rect(c, 1.5, 1.5, 136, 36, 9)
    c.set_source_rgba(0.6, 0.9, 1.0, 0.35)
    c.fill_preserve()
    c.set_source_rgba(0.8, 1.0, 1.0, 1.0)
    c.set_line_width(3)
    c.stroke()


# ---------------------------------------------------------------- panels

def panel(c, x, y, w, h, r=18, alpha=0.88, ornaments=True):
    rounded_rect(c, x + 3, y + 5, w - 4, h - 6, r)
    c.set_source_rgba(0, 0, 0, 0.4)
    c.fill()
    rounded_rect(c, x + 1, y + 1, w - 4, h - 6, r)
    g = cairo.LinearGradient(x, 0, x + w, 0)
    g.add_color_stop_rgb(0, *GOLD[1])
    g.add_color_stop_rgb(0.5, *GOLD[2])
    g.add_color_stop_rgb(1, *GOLD[0])
    c.set_source(g)
    c.fill()
    rounded_rect(c, x + 7, y + 7, w - 16, h - 18, r - 6)
    g = cairo.LinearGradient(x, 0, x + w, 0)
    g.add_color_stop_rgba(0, 0.07, 0.11, 0.24, alpha)
    g.add_color_stop_rgba(0.5, 0.11, 0.17, 0.34, alpha)
    g.add_color_stop_rgba(1, 0.06, 0.09, 0.20, alpha)
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgba(0.0, 0.0, 0.0, 0.8)
    c.set_line_width(1.5)
    c.stroke()
    rounded_rect(c, x + 11, y + 11, w - 24, h - 26, r - 9)
    c.set_source_rgba(*GOLD[2], 0.35)
    c.set_line_width(1)
    c.stroke()
    if ornaments:
        for px, py in ((x + 9, y + 9), (x + w - 12, y + 9), (x + 9, y + h - 14), (x + w - 12, y + h - 14)):
            gem_stud(c, px, py, 5.5)


def gem_stud(c, x, y, r, col=(0.86, 0.06, 0.12)):
    c.arc(x, y, r + 1.5, 0, 2 * math.pi)
    c.set_source_rgb(*GOLD[0])
    c.fill()
    g = cairo.RadialGradient(x - r * 0.35, y - r * 0.4, 0, x, y, r)
    g.add_color_stop_rgb(0, 1, 0.8, 0.8)
    g.add_color_stop_rgb(0.4, *col)
    g.add_color_stop_rgb(1, *mix(col, (0, 0, 0), 0.6))
    c.arc(x, y, r, 0, 2 * math.pi)
    c.set_source(g)
    c.fill()


def frame_png(c):
    panel(c, 0, 0, 400, 460, r=20, ornaments=False)


def fond_game_datas(c):
    """The caption and tip bubble: stretched vertically without filtering, so the interior is a
    flat colour and every border runs straight down."""
    w, h = 512, 110
    rounded_rect(c, 1, 1, w - 2, h - 2, 10)
    c.set_source_rgb(*GOLD[1])
    c.fill()
    rounded_rect(c, 4, 4, w - 8, h - 8, 8)
    c.set_source_rgba(0.06, 0.10, 0.22, 0.9)
    c.fill()
    for xx, a in ((2.5, 0.6), (w - 2.5, 0.6)):
        c.move_to(xx, 12); c.line_to(xx, h - 12)
        c.set_source_rgba(*GOLD[2], a)
        c.set_line_width(1)
        c.stroke()
    c.move_to(10, 7.5); c.line_to(w - 10, 7.5)
    c.move_to(10, h - 7.5); c.line_to(w - 10, h - 7.5)
    c.set_source_rgba(*GOLD[2], 0.35)
    c.stroke()


# ---------------------------------------------------------------- options

def opt_settings(c):
    labels = ["Music", "FX", "Ambient", "Darker Background"]
    for k, lab in enumerate(labels):
        ky = 68 + 72 * k + 17.5
        fancy_text(c, lab, FONT_SQUEALER, 20, 200, ky - 22, (0.75, 0.95, 1.0), (0.3, 0.7, 1.0),
                   outline=(0.02, 0.05, 0.12), outline_w=1.6, shadow=0.5)
        rounded_rect(c, 96, ky - 5, 208, 10, 5)
        c.set_source_rgba(0, 0, 0, 0.6)
        c.fill()
        rounded_rect(c, 97, ky - 4, 206, 8, 4)
        g = cairo.LinearGradient(0, ky - 4, 0, ky + 4)
        g.add_color_stop_rgb(0, 0.05, 0.08, 0.16)
        g.add_color_stop_rgb(1, 0.25, 0.35, 0.55)
        c.set_source(g)
        c.fill()
        for tk in range(9):
            tx = 103.5 + tk * 24
            c.move_to(tx, ky + 7); c.line_to(tx, ky + 11)
        c.set_source_rgba(*GOLD[2], 0.6)
        c.set_line_width(1)
        c.stroke()
    for lab, by in (("Slow Pc", 341), ("Full screen", 386)):
        fancy_text(c, lab, FONT_SQUEALER, 20, 228, by + 19, (0.75, 0.95, 1.0), (0.3, 0.7, 1.0),
                   outline=(0.02, 0.05, 0.12), outline_w=1.6, shadow=0.5, anchor="right")


def opt_cursor(c, i, t):
    hover = i == 1
    rounded_rect(c, 14, 3, 21, 29, 6)
    c.set_source_rgba(0, 0, 0, 0.5)
    c.fill()
    rounded_rect(c, 13, 1, 21, 29, 6)
    g = cairo.LinearGradient(13, 0, 34, 0)
    g.add_color_stop_rgb(0, *GOLD[2])
    g.add_color_stop_rgb(0.5, *GOLD[1])
    g.add_color_stop_rgb(1, *GOLD[0])
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgb(0.25, 0.12, 0.0)
    c.set_line_width(1)
    c.stroke()
    gem_stud(c, 23.5, 15.5, 5, (0.1, 0.75, 1.0) if hover else (0.1, 0.36, 0.96))
    if hover:
        radial_glow(c, 23.5, 15.5, 16, (0.6, 0.9, 1.0), 0.4)


def opt_check(c, i, t):
    rounded_rect(c, 5, 2, 22, 21, 4)
    c.set_source_rgb(*GOLD[1])
    c.fill()
    rounded_rect(c, 7.5, 4.5, 17, 16, 3)
    c.set_source_rgb(0.05, 0.08, 0.18)
    c.fill()
    if i == 1:
        c.move_to(9, 12); c.line_to(15, 19); c.line_to(31, 1)
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.set_source_rgb(0.02, 0.15, 0.02)
        c.set_line_width(5)
        c.stroke_preserve()
        c.set_source_rgb(0.3, 1.0, 0.35)
        c.set_line_width(3)
        c.stroke()


def opt_arrow(direction):
    def draw(c, i, t):
        hover = i == 1
        c.save()
        if direction < 0:
            c.translate(68, 0)
            c.scale(-1, 1)
        pts = [(8, 17), (38, 17), (38, 6), (62, 24), (38, 42), (38, 31), (8, 31)]
        c.save(); c.translate(1.5, 2); poly(c, pts); c.restore()
        c.set_source_rgba(0, 0, 0, 0.45)
        c.fill()
        poly(c, pts)
        c.set_source_rgb(*GOLD[0])
        c.set_line_width(3)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.stroke_preserve()
        g = cairo.LinearGradient(0, 6, 0, 42)
        if hover:
            g.add_color_stop_rgb(0, 1.0, 1.0, 0.8)
            g.add_color_stop_rgb(1, 1.0, 0.7, 0.15)
        else:
            g.add_color_stop_rgb(0, *GOLD[2])
            g.add_color_stop_rgb(1, *GOLD[0])
        c.set_source(g)
        c.fill()
        if hover:
            flare(c, 58, 24, 8, (1, 1, 0.8), 0.9)
        c.restore()
    return strip(68, 48, 2, draw)


def credits(c):
    fancy_text(c, "Sparkvale", FONT_SQUEALER, 44, 142, 52, (1.0, 0.95, 0.6), (0.95, 0.55, 0.1),
               outline=(0.2, 0.08, 0.0), outline_w=2.2)
    # Each heading with the lines under it; a second line belongs to its heading, so it follows
    # closely and the gap comes only before the next heading.
    blocks = [
        ("Game design and code", ["the Sparkvale team"]),
        ("Pictures", ["drawn by our own generator"]),
        ("Music and sounds", ["synthesised in house"]),
        ("Levels", ["built by our level tools"]),
        ("Fonts", ["Linux Biolinum, Linux Libertine", "and Leckerli One"]),
    ]
    y = 102
    for head, bodies in blocks:
        c.select_font_face(FONT_SQUEALER)
        c.set_font_size(17)
        ext = c.text_extents(head)
        c.move_to(142 - ext.x_advance / 2, y)
        c.set_source_rgb(0.45, 0.85, 1.0)
        c.show_text(head)
        y += 19
        c.select_font_face(FONT_MAIN)
        c.set_font_size(13)
        for body in bodies:
            ext = c.text_extents(body)
            c.move_to(142 - ext.x_advance / 2, y)
            c.set_source_rgb(0.92, 0.92, 0.96)
            c.show_text(body)
            y += 16
        y += 9
    fancy_text(c, "Thank you for playing!", FONT_SQUEALER, 20, 142, 340, (1, 1, 0.8),
               (1.0, 0.75, 0.2), outline=(0.2, 0.08, 0.0), outline_w=1.4)


# ---------------------------------------------------------------- help icons

HELP_PAGES = [
    ["Match three gems in a row to remove them from the board. Click on adjacent pieces to swap them. Each match makes points for the highscore. Making bigger matches scores more points.",
     "To finish a level, make matches over the golden tiles and remove all of them from the board. Some golden tiles are covered by silver tiles. To free these backgrounds, there have to be two matches over these tiles. The time to remove all golden tiles is limited.",
     "", "Clear the board before the sand of the hourglass runs completely down.", "", "", "",
     "Some gems are locked by chains. Destroy the chains by making matches with the locked gem. There are even double-locked gems. Two matches are needed to remove the chains."],
    ["After making a certain number of matches, the hammer becomes available. Click on the hammer to use it. There are three different hammers.",
     "", "The first hammer simply removes a gem from the board. The gem must not be locked by a chain, nor will the hammer remove a golden tile behind the gem.",
     "", "To gain access to the next hammer, score more points and do not use the first hammer.",
     "The second hammer is more powerful, it destroys a gem and the background tile behind the gem.",
     "", "To get the third and most powerful hammer, do not use the second hammer and gain more points.",
     "", "The third hammer will destroy all gems of the same color with their background tiles."],
    ["There are some special items:", "",
     "Pearls match with every gem to make three in a row.", "", "", "", "", "",
     "Bombs explode when they are part of a match. The explosion will remove the tile behind the gem, no matter If it is silver or gold. Also tiles and chains next to the explosion will be destroyed.",
     "", "", "Launchers remove a full line of gems and their backgrounds.", "", "",
     "Making a match of 3 boulders will rebuild the tiles behind them. This can be avoided when the boulders fall into a match instead of being moved into a match."],
]


def wrapped_line_tops(lines, width=280, size=11):
    """Top of each text line (relative to the text origin) as the game's word wrap lays it out
    in the small font, so the icons sit beside their paragraphs."""
    f = ImageFont.truetype("/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf", size,
                           layout_engine=ImageFont.Layout.BASIC)
    adv = {ch: int(round(f.getlength(ch))) for ch in map(chr, range(32, 256))}
    lh = f.font.height
    text = "\r\n".join(lines)
    tops = []
    pen = 0
    line = ""
    word = None
    i = 0
    starts = []  # pen at the start of each source line
    para_start = True
    while i < len(text):
        ch = text[i]
        if para_start:
            starts.append(pen)
            para_start = False
        if word is None and ch != " ":
            word = i
        elif word is not None and ch == " ":
            word = None
        if ch == "\r":
            pen += lh
            line = ""
            i += 2
            word = None
            para_start = True
            continue
        line += ch
        if sum(adv.get(x, 6) for x in line) >= width:
            if word is not None:
                line = line[: len(line) - (i - word + 1)]
                i = word
            pen += lh
            line = ""
            word = None
        i += 1
    return starts


def help_column(page):
    starts = wrapped_line_tops(HELP_PAGES[page])
    # icon anchors: the top of the paragraph each icon explains (text starts 2 rows lower)
    para = {0: [0, 1, 3, 7], 1: [2, 5, 9], 2: [2, 8, 11, 14]}[page]

    def draw(c):
        for k, src in enumerate(para):
            y = starts[src] + 2
            icon(c, page, k, 43, y)
    return render(87, 400, draw)


def icon(c, page, k, cx, top):
    """One help icon; the text starts 70 px right of the column, so icons stay within 66 px."""
    from lib import paint_array

    def put(img, x, y, sc=1.0):
        c.save(); c.translate(x, y); c.scale(sc, sc)
        paint_array(c, img, 0, 0)
        c.restore()

    cx = 33
    if page == 0:
        if k == 0:  # swap two gems
            put(gems.gem_cell(1)[:, :50], 1, top + 2, 0.62)
            put(gems.gem_cell(5)[:, :45], 36, top + 3, 0.64)
            for sgn, yy in ((1, top + 36), (-1, top + 43)):
                x0, x1 = cx - 18 * sgn, cx + 18 * sgn
                c.move_to(x0, yy); c.line_to(x1, yy)
                c.move_to(x1, yy); c.line_to(x1 - 5 * sgn, yy - 3.5)
                c.move_to(x1, yy); c.line_to(x1 - 5 * sgn, yy + 3.5)
                c.set_source_rgb(0.2, 0.1, 0.0)
                c.set_line_width(3.6)
                c.set_line_cap(cairo.LINE_CAP_ROUND)
                c.stroke_preserve()
                c.set_source_rgb(1, 0.88, 0.3)
                c.set_line_width(2)
                c.stroke()
        elif k == 1:  # golden tile under a silver one
            gold = tiles.strip(48, 48, 1, lambda cc, i, t: tiles.metal_tile(cc, tiles.GOLD, 0))
            silver = tiles.strip(48, 48, 1, lambda cc, i, t: tiles.metal_tile(cc, tiles.SILVER, 0))
            put(gold, 3, top + 2, 0.8)
            put(silver, 25, top + 16, 0.8)
        elif k == 2:  # hourglass
            s = render(116, 116, lambda cc: (hourglass.back(cc),
                                             hourglass.sand_up(cc, 15, 0),
                                             cc.save(), cc.translate(0, 58),
                                             hourglass.sand_down(cc, 15, 0), cc.restore(),
                                             hourglass.front(cc)))
            put(s, cx - 58 * 0.55, top - 2, 0.55)
        else:  # chained gem
            put(gems.gem_cell(4)[:, :36], cx - 18, top + 8)
            put(pieces.strip(64, 64, 1, pieces.chain1), cx - 29, top - 3, 0.9)
    elif page == 1:
        from hud import hammer_frame
        img = hammer_frame(k + 1, 0)
        sc = 0.72
        put(img, cx - img.shape[1] * sc / 2, top, sc)
    else:
        if k == 0:
            put(gems.pearl()[:, :56], cx - 25, top, 0.9)
        elif k == 1:
            put(gems.gem_cell(2)[:, :40], cx - 24, top + 2)
            put(pieces.strip(54, 54, 1, pieces.pumpkin), cx - 20, top + 4)
        elif k == 2:
            put(pieces.strip(48, 48, 1, pieces.launcher), cx - 26, top - 4, 1.1)
        else:
            s = pieces.strip(32, 32, 1, pieces.boulder)
            for k2, dx in enumerate((0, 21, 42)):
                put(s, dx, top + 2 + 6 * (k2 % 2), 0.72)


# ---------------------------------------------------------------- banners

def youwin(c):
    fancy_text(c, "You Win!", FONT_SQUEALER, 74, 202, 72, (1.0, 1.0, 1.0), (0.93, 0.93, 0.88),
               outline=(0.85, 0.6, 0.15), outline_w=2.6, shadow=0.45, glow=(1.0, 0.85, 0.3))


def gameover(c):
    fancy_text(c, "Game Over", FONT_SQUEALER, 76, 240, 74, (1.0, 0.55, 0.4), (0.7, 0.05, 0.1),
               outline=(0.15, 0.0, 0.03), outline_w=3.0, shadow=0.6, glow=(0.6, 0.0, 0.1))


def highscores(c):
    panel(c, 0, 0, 552, 312, r=22, alpha=0.9)
    fancy_text(c, "Highscores", FONT_SQUEALER, 36, 276, 47, (1.0, 0.96, 0.6), (0.95, 0.55, 0.1),
               outline=(0.2, 0.08, 0.0), outline_w=2)
    for x0, x1 in ((40, 200), (352, 512)):
        c.move_to(x0, 35); c.line_to(x1, 35)
    c.set_source_rgba(*GOLD[2], 0.5)
    c.set_line_width(1)
    c.stroke()
    c.move_to(30, 84.5); c.line_to(522, 84.5)
    c.set_source_rgba(*GOLD[2], 0.45)
    c.stroke()


def choose_level(c, i, t):
    """Level-map slot: a frame round the 72 x 54 thumbnail (cells: normal, hover, locked,
    skipped, current)."""
    rim = {0: GOLD, 1: ((0.6, 0.45, 0.1), (1.0, 0.85, 0.35), (1.0, 1.0, 0.85)),
           2: ((0.10, 0.10, 0.12), (0.24, 0.24, 0.28), (0.42, 0.42, 0.48)),  # dark: tooltips
           3: GOLD, 4: ((0.0, 0.3, 0.35), (0.15, 0.8, 0.9), (0.75, 1.0, 1.0))}[i]
    c.rectangle(0, 0, 80, 60)
    c.rectangle(76, 3, -72, 54)  # see-through middle (reverse winding)
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    g = cairo.LinearGradient(0, 0, 80, 60)
    g.add_color_stop_rgb(0, *rim[2])
    g.add_color_stop_rgb(0.5, *rim[1])
    g.add_color_stop_rgb(1, *rim[0])
    c.set_source(g)
    c.fill()
    c.set_fill_rule(cairo.FILL_RULE_WINDING)
    c.rectangle(0.5, 0.5, 79, 59)
    c.set_source_rgba(0, 0, 0, 0.7)
    c.set_line_width(1)
    c.stroke()
    c.rectangle(3.5, 2.5, 73, 55)
    c.set_source_rgba(0, 0, 0, 0.6)
    c.stroke()
    if i == 1:
        c.rectangle(4, 3, 72, 54)
        c.set_source_rgba(1, 1, 0.8, 0.12)
        c.fill()
    if i == 2:
        c.rectangle(4, 3, 72, 54)
        c.set_source_rgba(0.05, 0.05, 0.1, 0.78)
        c.fill()
        pieces.padlock(c, 40, 34, 0)
    if i == 3:
        c.arc(66, 13, 8, 0, 2 * math.pi)
        c.set_source_rgb(0.95, 0.5, 0.05)
        c.fill_preserve()
        c.set_source_rgb(0.3, 0.1, 0)
        c.set_line_width(1)
        c.stroke()
        for dx in (-4, 0):
            poly(c, [(63 + dx, 9), (68 + dx, 13), (63 + dx, 17)])
            c.set_source_rgb(1, 1, 1)
            c.fill()
    if i == 4:
        c.rectangle(4, 3, 72, 54)
        c.set_source_rgba(0.4, 1.0, 1.0, 0.5)
        c.set_line_width(2)
        c.stroke()


def chain_kv(c):
    """Two chains from the top edge on which the menu buttons hang."""
    for x in (58, 160):
        n = 20
        for k in range(n):
            y = 4 + k * 22
            face = 1.0 if k % 2 == 0 else 0.32
            pieces.link(c, x, y + 11, math.pi / 2, 24, 13, pieces.STEEL, face,
                        0.5 if k % 5 == 0 else 0)
    # ring at the top where the chains are fixed
    for x in (58, 160):
        gem_stud(c, x, 4, 4.5, (0.1, 0.36, 0.96))


def arrow_yellow(c):
    pts = [(2, 12), (52, 12), (52, 3), (86, 17), (52, 31), (52, 22), (2, 22)]
    c.save(); c.translate(1.5, 1.5); poly(c, pts); c.restore()
    c.set_source_rgba(0, 0, 0, 0.4)
    c.fill()
    poly(c, pts)
    c.set_source_rgb(0.45, 0.25, 0.0)
    c.set_line_width(2.2)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke_preserve()
    g = cairo.LinearGradient(0, 3, 0, 31)
    g.add_color_stop_rgb(0, 1.0, 1.0, 0.6)
    g.add_color_stop_rgb(0.5, 1.0, 0.85, 0.1)
    g.add_color_stop_rgb(1, 0.9, 0.55, 0.0)
    c.set_source(g)
    c.fill()


def logo_small(c):
    paint = gems.gem_cell(1)[:, :50]
    from lib import paint_array
    c.save(); c.translate(2, 12); c.scale(0.8, 0.8)
    paint_array(c, paint, 0, 0)
    c.restore()
    fancy_text(c, "Sparkvale", FONT_SQUEALER, 19, 87, 40, (1, 0.95, 0.6), (0.95, 0.55, 0.1),
               outline=(0.2, 0.08, 0.0), outline_w=1.2, shadow=0.4)


def generate():
    save_png("images/interface/button_kv_off.png", button_strip(140, 41, False))
    save_png("images/interface/button_kv_on.png", button_strip(140, 41, True))
    save_png("images/interface/button_kv_glow.png", glow(152, 55, (0.35, 0.8, 1.0), 8))
    save_png("images/interface/button_kv_selected.png", render(140, 41, selected))
    play = lambda hover: strip(112, 77, 16, lambda c, i, t: plate(c, 0, 0, 112, 74, 16, t, hover))
    save_png("images/interface/button_kv_play_off.png", play(False))
    save_png("images/interface/button_kv_play_on.png", play(True))
    save_png("images/interface/button_kv_play_glow.png", glow(120, 88, (0.35, 0.8, 1.0), 9))
    save_png("images/interface/button_anim2_off.png",
             strip(90, 26, 16, lambda c, i, t: plate(c, 0, 0, 90, 26, 7, t, False)))
    save_png("images/interface/button_anim2_on.png",
             strip(90, 26, 16, lambda c, i, t: plate(c, 0, 0, 90, 26, 7, t, True)))
    save_png("images/interface/button_anim2_glow.png", glow(97, 35, (0.35, 0.8, 1.0), 5))
    save_png("images/interface/frame.png", render(400, 460, frame_png))
    save_png("images/interface/Fond_Game_Datas.png", render(512, 110, fond_game_datas))
    save_png("images/interface/opt_settings.png", render(400, 460, opt_settings))
    save_png("images/interface/opt_cursor.png", strip(49, 35, 2, opt_cursor))
    save_png("images/interface/opt_check.png", strip(34, 25, 2, opt_check))
    save_png("images/interface/opt_arrow_left.png", opt_arrow(-1))
    save_png("images/interface/opt_arrow_right.png", opt_arrow(1))
    save_png("images/interface/opt_credits.png", render(285, 360, credits))
    for p in range(3):
        save_png(f"images/interface/Help0{p + 1}.png", help_column(p))
    save_png("images/interface/youwin.png", render(404, 95, youwin))
    save_png("images/interface/gameover.png", render(480, 98, gameover))
    save_png("images/interface/highscores.png", render(552, 312, highscores))
    save_png("images/interface/button_Choose_Level.png", strip(80, 60, 5, choose_level))
    save_png("images/interface/chain_kv.png", render(220, 453, chain_kv))
    save_png("images/interface/arrow_yellow.png", render(172, 34, arrow_yellow))
    save_png("images/interface/logo_small_vellmark.png", render(128, 64, logo_small))
