"""The play-screen HUD frame, the three hammers with their spark maps, and the charge rings."""
import math

import cairo
import numpy as np
from PIL import Image

from lib import (mix, poly, rounded_rect, radial_glow, flare, render, save_png, strip,
                 fancy_text, FONT_SQUEALER)

GOLD = ((0.42, 0.26, 0.04), (0.86, 0.64, 0.22), (1.0, 0.93, 0.62))

# per hammer: cell size, head metal, band colour, glow colour
HAMMERS = {
    1: ((70, 84), ((0.25, 0.27, 0.32), (0.62, 0.65, 0.72), (0.95, 0.97, 1.0)), None, None),
    2: ((64, 101), ((0.35, 0.2, 0.02), (0.85, 0.62, 0.2), (1.0, 0.95, 0.65)), (0.75, 0.1, 0.1), None),
    3: ((76, 108), ((0.1, 0.12, 0.3), (0.35, 0.45, 0.85), (0.85, 0.92, 1.0)), (0.95, 0.75, 0.2),
        (0.4, 0.8, 1.0)),
}


def draw_hammer(c, level, t, silhouette=False):
    (w, h), metal, band, glow = HAMMERS[level]
    dark, base, light = metal
    # the striking head sits at the top left (the cursor's hot spot); the handle runs down-right
    if level == 1:
        head_c, head_len, head_th, h_end, h_w = (22, 22), 34, 16, (58, 70), 6.5
    elif level == 2:
        head_c, head_len, head_th, h_end, h_w = (22, 24), 38, 20, (54, 95), 7
    else:
        head_c, head_len, head_th, h_end, h_w = (34, 31), 42, 22, (64, 95), 8
    ang = math.atan2(h_end[1] - head_c[1], h_end[0] - head_c[0])
    if glow and not silhouette:
        p = 0.6 + 0.4 * math.sin(t * 2 * math.pi)
        radial_glow(c, head_c[0], head_c[1], head_len * 0.85, glow, 0.5 * p)
    # handle
    c.save()
    c.translate(*head_c)
    c.rotate(ang)
    L = math.hypot(h_end[0] - head_c[0], h_end[1] - head_c[1])
    rounded_rect(c, 0, -h_w / 2, L, h_w, h_w / 2)
    if silhouette:
        c.set_source_rgb(0.8, 0.5, 0.2)
        c.fill()
    else:
        g = cairo.LinearGradient(0, -h_w / 2, 0, h_w / 2)
        g.add_color_stop_rgb(0, 0.85, 0.58, 0.3)
        g.add_color_stop_rgb(0.5, 0.55, 0.3, 0.1)
        g.add_color_stop_rgb(1, 0.25, 0.12, 0.03)
        c.set_source(g)
        c.fill_preserve()
        c.set_source_rgb(0.15, 0.06, 0.0)
        c.set_line_width(1)
        c.stroke()
        # grip wrapping
        for k in range(5):
            x = L - 6 - k * 4
            c.move_to(x, -h_w / 2); c.line_to(x - 2, h_w / 2)
        c.set_source_rgba(0.1, 0.04, 0.0, 0.6)
        c.stroke()
        if band:
            c.rectangle(L * 0.38, -h_w / 2 - 0.5, 4, h_w + 1)
            c.set_source_rgb(*band)
            c.fill()
    c.restore()
    # head, perpendicular to the handle
    c.save()
    c.translate(*head_c)
    c.rotate(ang + math.pi / 2)
    hl, ht = head_len, head_th
    if level == 3:
        pts = [(-hl / 2, -ht / 2 + 3), (-hl / 2 + 4, -ht / 2), (hl / 2 - 4, -ht / 2),
               (hl / 2, -ht / 2 + 3), (hl / 2, ht / 2 - 3), (hl / 2 - 4, ht / 2),
               (-hl / 2 + 4, ht / 2), (-hl / 2, ht / 2 - 3)]
        poly(c, pts)
    else:
        rounded_rect(c, -hl / 2, -ht / 2, hl, ht, 3)
    if silhouette:
        c.set_source_rgb(1.0, 0.8, 0.5)
        c.fill()
        c.restore()
        return
    g = cairo.LinearGradient(0, -ht / 2, 0, ht / 2)
    g.add_color_stop_rgb(0, *light)
    g.add_color_stop_rgb(0.45, *base)
    g.add_color_stop_rgb(1, *dark)
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgb(*mix(dark, (0, 0, 0), 0.5))
    c.set_line_width(1.2)
    c.stroke()
    # striking faces
    for sgn in (-1, 1):
        c.rectangle(sgn * hl / 2 - (4 if sgn > 0 else 0), -ht / 2 + 1, 4, ht - 2)
        c.set_source_rgba(*light, 0.35)
        c.fill()
    if band:
        for sgn in (-1, 1):
            c.rectangle(sgn * hl * 0.28 - 2, -ht / 2, 4, ht)
            c.set_source_rgb(*band)
            c.fill()
    if level == 3:
        # a blue crystal set in the head
        c.save()
        c.scale(1, 1)
        poly(c, [(0, -7), (6, 0), (0, 7), (-6, 0)])
        g = cairo.LinearGradient(-6, -7, 6, 7)
        g.add_color_stop_rgb(0, 0.8, 0.95, 1)
        g.add_color_stop_rgb(1, 0.05, 0.3, 0.9)
        c.set_source(g)
        c.fill()
        c.restore()
    # the glint running along the head
    c.save()
    rounded_rect(c, -hl / 2, -ht / 2, hl, ht, 3)
    c.clip()
    pos = -hl * 0.8 + t * hl * 1.6
    g = cairo.LinearGradient(pos - 6, 0, pos + 6, 0)
    g.add_color_stop_rgba(0, 1, 1, 1, 0)
    g.add_color_stop_rgba(0.5, 1, 1, 1, 0.75)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c.set_source(g)
    c.paint()
    c.restore()
    c.restore()
    if t > 0.55 and t < 0.8:
        tw = 1 - abs(t - 0.675) / 0.125
        flare(c, head_c[0] + 6, head_c[1] - 6, 10 * tw + 1, (1, 1, 0.9), tw, rays=4)


def hammer_frame(level, i):
    (w, h) = HAMMERS[level][0]
    return render(w, h, lambda c: draw_hammer(c, level, i / 16.0))


def hammer_strip(level):
    (w, h) = HAMMERS[level][0]
    return strip(w, h, 16, lambda c, i, t: draw_hammer(c, level, t))


MAP_SIZES = {1: (66, 84), 2: (64, 104), 3: (60, 79)}


def hammer_map(level):
    """The hammer's silhouette laid the way the game centres both pictures on the panel."""
    (w, h) = HAMMERS[level][0]
    mw, mh = MAP_SIZES[level]
    ox = int(734 - w / 2) - int(734 - mw / 2)
    oy = int(471 - h / 2) - int(471 - mh / 2)

    def draw(c):
        c.translate(ox, oy)
        draw_hammer(c, level, 0.0, silhouette=False)
    s = render(mw, mh, draw)
    a = s[..., 3]
    out = np.zeros((mh, mw, 3), np.uint8)
    lit = a > 100
    out[lit] = s[lit][:, :3]
    out[..., 0][lit] = np.maximum(out[..., 0][lit], 60)
    return out


def oval(level):
    col = (1.0, 0.7, 0.15) if level == 2 else (0.3, 0.75, 1.0)

    def draw(c, i, t):
        frac = (i + 1) / 16.0
        cx, cy, rx, ry = 51.5, 57.5, 47, 53
        a0 = -math.pi / 2
        a1 = a0 + frac * 2 * math.pi
        for lw, a, cc in ((9, 0.25, col), (5, 0.9, col), (1.6, 0.9, (1, 1, 1))):
            c.save()
            c.translate(cx, cy)
            c.scale(rx, ry)
            c.arc(0, 0, 1, a0, a1)
            c.restore()
            c.set_line_width(lw)
            c.set_line_cap(cairo.LINE_CAP_ROUND)
            c.set_source_rgba(*cc, a)
            c.stroke()
        ex, ey = cx + rx * math.cos(a1), cy + ry * math.sin(a1)
        flare(c, ex, ey, 9, (1, 1, 0.9), 0.9, rays=4)
    return strip(103, 115, 16, draw)


def ellipse(c, cx, cy, rx, ry):
    c.save()
    c.translate(cx, cy)
    c.scale(rx, ry)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()


def ingame_interface(c):
    """HUD frame at (675, 12): title, the hourglass and hammer windows (see-through), labels."""
    W, H = 119, 571
    hg = (57.5, 172.5, 47.5, 72.5)   # hourglass window: local (10..105, 100..245)
    hm = (59.5, 459.5, 48.5, 53.5)   # hammer window: local (11..108, 406..513)
    # the carved panel with both windows cut out
    rounded_rect(c, 2, 2, W - 4, H - 4, 14)
    ellipse(c, *hg)
    ellipse(c, *hm)
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    g = cairo.LinearGradient(0, 0, W, 0)
    g.add_color_stop_rgb(0, 0.10, 0.15, 0.30)
    g.add_color_stop_rgb(0.5, 0.16, 0.23, 0.42)
    g.add_color_stop_rgb(1, 0.08, 0.12, 0.25)
    c.set_source(g)
    c.fill()
    c.set_fill_rule(cairo.FILL_RULE_WINDING)
    rounded_rect(c, 2, 2, W - 4, H - 4, 14)
    c.set_source_rgb(*GOLD[1])
    c.set_line_width(3)
    c.stroke()
    rounded_rect(c, 6.5, 6.5, W - 13, H - 13, 10)
    c.set_source_rgba(*GOLD[2], 0.4)
    c.set_line_width(1)
    c.stroke()
    # gold rings round the windows
    for e in (hg, hm):
        ellipse(c, *e)
        c.set_source_rgb(*GOLD[0])
        c.set_line_width(6)
        c.stroke()
        ellipse(c, *e)
        g = cairo.LinearGradient(0, e[1] - e[3], 0, e[1] + e[3])
        g.add_color_stop_rgb(0, *GOLD[2])
        g.add_color_stop_rgb(1, *GOLD[0])
        c.set_source(g)
        c.set_line_width(3.5)
        c.stroke()
    # title
    fancy_text(c, "Sparkvale", FONT_SQUEALER, 22, W / 2, 46, (1.0, 0.96, 0.6), (0.95, 0.55, 0.1),
               outline=(0.2, 0.08, 0.0), outline_w=1.5, shadow=0.5)
    for x in (22, W - 22):
        c.arc(x, 64, 3, 0, 2 * math.pi)
        c.set_source_rgb(*GOLD[1])
        c.fill()
    c.move_to(28, 64); c.line_to(W - 28, 64)
    c.set_source_rgba(*GOLD[2], 0.6)
    c.set_line_width(1)
    c.stroke()
    # labels and number wells: level and lives numbers at local x 80, score at x 39
    for label, y in (("Level", 263), ("Lives", 306)):
        fancy_text(c, label, FONT_SQUEALER, 17, 42, y + 16, (0.8, 0.95, 1.0), (0.4, 0.7, 1.0),
                   outline=(0.02, 0.04, 0.1), outline_w=1.2, shadow=0.4)
        rounded_rect(c, 74, y - 2, 38, 24, 6)
        c.set_source_rgba(0.02, 0.04, 0.10, 0.75)
        c.fill_preserve()
        c.set_source_rgba(*GOLD[2], 0.55)
        c.set_line_width(1)
        c.stroke()
    fancy_text(c, "Score", FONT_SQUEALER, 17, W / 2, 366, (0.8, 0.95, 1.0), (0.4, 0.7, 1.0),
               outline=(0.02, 0.04, 0.1), outline_w=1.2, shadow=0.4)
    rounded_rect(c, 14, 373, W - 28, 24, 6)
    c.set_source_rgba(0.02, 0.04, 0.10, 0.75)
    c.fill_preserve()
    c.set_source_rgba(*GOLD[2], 0.55)
    c.set_line_width(1)
    c.stroke()
    # a recess for the menu button at local (14, 530)
    rounded_rect(c, 10, 526, 98, 34, 9)
    c.set_source_rgba(0.0, 0.0, 0.0, 0.35)
    c.fill()


def generate():
    save_png("images/interface/hammer.png", hammer_strip(1))
    save_png("images/interface/hammer2.png", hammer_strip(2))
    save_png("images/interface/hammer3.png", hammer_strip(3))
    save_png("images/interface/map_hammer.png", hammer_map(1))
    save_png("images/interface/map_hammer2.png", hammer_map(2))
    save_png("images/interface/map_hammer3.png", hammer_map(3))
    save_png("images/interface/ovale_hammer2.png", oval(2))
    save_png("images/interface/ovale_hammer3.png", oval(3))
    save_png("images/interface/ingame_interface.png", render(119, 571, ingame_interface))
