"""The HUD hourglass: back and front glass, sand strips for both bulbs, a grain, the warning glow
and the particle map. Neck at (56, 57); grains land on a heap whose top rises from row 96 to 64."""
import math

import cairo
import numpy as np

from lib import mix, rounded_rect, radial_glow, flare, render, save_png, strip

CX = 56
TOP_IN, NECK, BOT_IN = 11, 58, 100  # inner top of the upper bulb, neck row, inner bottom
SAND = ((0.55, 0.32, 0.08), (0.93, 0.72, 0.34), (1.0, 0.93, 0.66))
WOOD = ((0.22, 0.10, 0.03), (0.55, 0.30, 0.10), (0.86, 0.60, 0.30))


def half_width(y):
    """Inner half width of the glass at row y."""
    if y < NECK:
        s = (NECK - y) / (NECK - TOP_IN)
    else:
        s = (y - NECK) / (BOT_IN - NECK)
    s = max(0.0, min(1.0, s))
    return 2.5 + 30.5 * math.sin(s * math.pi * 0.6) / math.sin(math.pi * 0.6)


def glass_path(c, inset=0.0):
    ys = np.linspace(TOP_IN, BOT_IN, 90)
    c.move_to(CX - half_width(TOP_IN) + inset, TOP_IN)
    for y in ys:
        c.line_to(CX + half_width(y) - inset, y)
    for y in ys[::-1]:
        c.line_to(CX - half_width(y) + inset, y)
    c.close_path()


def frame(c, alpha=1.0):
    dark, base, light = WOOD
    for y0 in (3, 100):
        rounded_rect(c, 14, y0, 84, 10, 4)
        g = cairo.LinearGradient(0, y0, 0, y0 + 10)
        g.add_color_stop_rgba(0, *light, alpha)
        g.add_color_stop_rgba(0.45, *base, alpha)
        g.add_color_stop_rgba(1, *dark, alpha)
        c.set_source(g)
        c.fill_preserve()
        c.set_source_rgba(0.1, 0.04, 0.0, alpha)
        c.set_line_width(1)
        c.stroke()
        # gold trim
        c.move_to(17, y0 + 2.5); c.line_to(95, y0 + 2.5)
        c.set_source_rgba(1, 0.85, 0.4, 0.55 * alpha)
        c.stroke()
    for x0 in (15, 93):
        c.rectangle(x0, 12, 4, 89)
        g = cairo.LinearGradient(x0, 0, x0 + 4, 0)
        g.add_color_stop_rgba(0, *light, alpha)
        g.add_color_stop_rgba(1, *dark, alpha)
        c.set_source(g)
        c.fill()
        for yy in (30, 56, 82):
            c.arc(x0 + 2, yy, 2.6, 0, 2 * math.pi)
            c.set_source_rgba(*base, alpha)
            c.fill()


def back(c):
    frame(c)
    glass_path(c)
    g = cairo.LinearGradient(CX - 34, 0, CX + 34, 0)
    g.add_color_stop_rgba(0, 0.55, 0.75, 0.95, 0.35)
    g.add_color_stop_rgba(0.5, 0.30, 0.45, 0.65, 0.18)
    g.add_color_stop_rgba(1, 0.55, 0.75, 0.95, 0.4)
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgba(0.75, 0.9, 1.0, 0.5)
    c.set_line_width(1.5)
    c.stroke()


def front(c):
    glass_path(c)
    c.set_source_rgba(0.85, 0.95, 1.0, 0.85)
    c.set_line_width(1.4)
    c.stroke()
    # highlights on the left of each bulb and a small one on the right
    for y0, y1 in ((16, 50), (64, 96)):
        c.move_to(CX - half_width((y0 + y1) / 2) + 6, y0)
        c.curve_to(CX - half_width(y0 + 8) + 4, y0 + 8, CX - half_width(y1 - 8) + 4, y1 - 8,
                   CX - half_width(y1) + 7, y1)
        c.set_source_rgba(1, 1, 1, 0.55)
        c.set_line_width(3)
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.stroke()
        c.move_to(CX + half_width((y0 + y1) / 2) - 7, y0 + 10)
        c.line_to(CX + half_width((y0 + y1) / 2) - 6, y1 - 10)
        c.set_source_rgba(1, 1, 1, 0.25)
        c.set_line_width(2)
        c.stroke()
    frame(c)


def sand_fill(c, y_from, y_to, top_fn):
    """Fills the glass interior between rows y_from..y_to below the surface top_fn(x)."""
    pts_top = []
    xs = np.linspace(CX - 34, CX + 34, 69)
    c.save()
    glass_path(c, 1.0)
    c.clip()
    c.move_to(xs[0], y_to)
    for x in xs:
        c.line_to(x, max(y_from, top_fn(x)))
    c.line_to(xs[-1], y_to)
    c.close_path()
    dark, base, light = SAND
    g = cairo.LinearGradient(CX - 34, 0, CX + 34, 0)
    g.add_color_stop_rgb(0, *mix(base, dark, 0.5))
    g.add_color_stop_rgb(0.35, *mix(base, light, 0.35))
    g.add_color_stop_rgb(1, *mix(base, dark, 0.6))
    c.set_source(g)
    c.fill()
    # grain speckle
    rnd = np.random.default_rng(11)
    for x, y in rnd.uniform((CX - 34, y_from), (CX + 34, y_to), (160, 2)):
        if y > top_fn(x) + 1:
            c.rectangle(x, y, 1, 1)
            c.set_source_rgba(*light, 0.35)
            c.fill()
    c.restore()


def sand_up(c, i, t):
    n = i  # frame 0 full, 43 empty
    if n >= 43:
        return
    frac = n / 43.0
    level = 18 + (NECK - 2 - 18) * frac ** 0.8

    def top(x):
        dip = 5 * (1 - frac) * math.exp(-((x - CX) / 8) ** 2)
        return level + dip

    sand_fill(c, 0, NECK + 1, top)


def sand_down(c, i, t):
    n = i  # frame 0 empty, heap top row 38 -> 6
    peak = 38 - 32 * n / 43.0
    y0 = 58

    def top(x):
        dx = abs(x - CX)
        return y0 + peak + dx * 0.55 + 0.012 * dx * dx

    c.save()
    c.translate(0, -y0)
    sand_fill(c, y0 + peak, y0 + 41, top)
    c.restore()


def grain(c, i, t):
    p = 0.5 + 0.5 * math.cos(t * 2 * math.pi)
    dark, base, light = SAND
    radial_glow(c, 3, 3, 3, mix(base, light, p), 1.0, stops=((0, 1), (0.6, 0.9), (1, 0)))
    if p > 0.8:
        c.rectangle(2.5, 2.5, 1, 1)
        c.set_source_rgba(1, 1, 1, p)
        c.fill()


def warning_halo(c):
    c.save()
    c.translate(50.5, 74)
    c.scale(1.0, 1.45)
    radial_glow(c, 0, 0, 50, (1.0, 0.35, 0.1), 1.0, stops=((0, 0.9), (0.45, 0.55), (1, 0)))
    c.restore()


def hourglass_map():
    s = render(116, 116, lambda c: (frame(c), glass_path(c), c.set_source_rgb(0.95, 0.75, 0.4),
                                    c.fill()))
    a = s[..., 3:4].astype(np.float32) / 255.0
    rgb = (s[..., :3].astype(np.float32) * a).astype(np.uint8)
    rgb[..., 0] = np.where(s[..., 3] > 40, np.maximum(rgb[..., 0], 40), 0)
    rgb[s[..., 3] <= 40] = 0
    return rgb


def generate():
    save_png("images/hourglass/hourglass_back.png", render(116, 116, back))
    save_png("images/hourglass/hourglass_front.png", render(116, 116, front))
    save_png("images/hourglass/sand_anim_up.png", strip(116, 58, 44, sand_up, cols=11))
    save_png("images/hourglass/sand_anim_down.png", strip(116, 41, 44, sand_down, cols=11))
    save_png("images/hourglass/sand_part.png", strip(6, 6, 20, grain))
    save_png("images/hourglass/halo_hourglass_warning.png", render(101, 148, warning_halo))
    save_png("images/map_hourglass.png", hourglass_map())
