"""Landscapes: the eighteen level backgrounds (themes A-F, three variants each), the main-menu
valley with and without its castle, the castle-only crop, the loading picture, the title and the
particle maps of the castle and the title."""
import math

import cairo
import numpy as np
from PIL import Image

from lib import (mix, poly, rounded_rect, radial_glow, flare, render, save_png, save_jpg,
                 surface, to_array, from_array, paint_array, blur, blur_rgb, fancy_text,
                 FONT_SQUEALER)


def ridge(rnd, w, base, amp, rough=1.0, octaves=5):
    x = np.arange(w + 1, dtype=np.float64)
    y = np.full(w + 1, float(base))
    f = 1.0 / 260
    a = amp
    for _ in range(octaves):
        ph = rnd.uniform(0, 2 * math.pi)
        y += a * np.sin(x * f * 2 * math.pi + ph)
        ph2 = rnd.uniform(0, 2 * math.pi)
        y += a * 0.5 * np.sin(x * f * 2 * math.pi * 1.7 + ph2)
        f *= 2.1
        a *= 0.45 * rough
    return y


def buttes(rnd, w, base, amp):
    """A desert skyline: a few flat-topped buttes with steep cliffs and scree slopes."""
    x = np.arange(w + 1, dtype=np.float64)
    ys = ridge(rnd, w, base + 10, amp * 0.15, 0.6)
    for _ in range(int(rnd.integers(3, 5))):
        xc = rnd.uniform(0, w)
        half = rnd.uniform(30, 110)
        top = base - amp * rnd.uniform(0.8, 1.5)
        d = np.abs(x - xc) - half
        cliff = np.where(d < 0, top, top + d * 3.2 + np.maximum(0, d - 12) * -2.4)
        cliff = cliff + rnd.normal(0, 0.6, w + 1) * (d < 0)
        ys = np.minimum(ys, cliff)
    return ys


def fill_ridge(c, ys, bottom, col_top, col_bottom, alpha=1.0):
    w = len(ys) - 1
    c.move_to(0, bottom)
    for i, y in enumerate(ys):
        c.line_to(i, y)
    c.line_to(w, bottom)
    c.close_path()
    top = float(ys.min())
    g = cairo.LinearGradient(0, top, 0, bottom)
    g.add_color_stop_rgba(0, *col_top, alpha)
    g.add_color_stop_rgba(1, *col_bottom, alpha)
    c.set_source(g)
    c.fill()


def pines(c, rnd, ys, count, size, col, spacing=None):
    w = len(ys) - 1
    xs = np.sort(rnd.uniform(0, w, count))
    for x in xs:
        y = ys[int(x)] + 2
        s = size * rnd.uniform(0.6, 1.2)
        for k in range(3):
            yy = y - k * s * 0.45
            poly(c, [(x - s * 0.32 * (1 - k * 0.2), yy), (x, yy - s * 0.7), (x + s * 0.32 * (1 - k * 0.2), yy)])
        c.set_source_rgb(*col)
        c.fill()


def round_trees(c, rnd, ys, count, size, col):
    w = len(ys) - 1
    for x in np.sort(rnd.uniform(0, w, count)):
        y = ys[int(x)] + 3
        s = size * rnd.uniform(0.6, 1.2)
        c.rectangle(x - s * 0.06, y - s * 0.5, s * 0.12, s * 0.5)
        c.set_source_rgb(*mix(col, (0, 0, 0), 0.3))
        c.fill()
        c.arc(x, y - s * 0.7, s * 0.36, 0, 2 * math.pi)
        c.set_source_rgb(*col)
        c.fill()
        c.arc(x - s * 0.1, y - s * 0.8, s * 0.2, 0, 2 * math.pi)
        c.set_source_rgba(*mix(col, (1, 1, 0.8), 0.25), 0.6)
        c.fill()


def clouds(w, h, rnd, n, col, alpha, y0, y1, scale=1.0):
    s, c = surface(w, h)
    for _ in range(n):
        cx, cy = rnd.uniform(-50, w + 50), rnd.uniform(y0, y1)
        for k in range(6):
            rx = rnd.uniform(30, 80) * scale
            ry = rx * rnd.uniform(0.3, 0.5)
            c.save()
            c.translate(cx + rnd.uniform(-70, 70) * scale, cy + rnd.uniform(-10, 10) * scale)
            c.scale(rx, ry)
            c.arc(0, 0, 1, 0, 2 * math.pi)
            c.restore()
            c.set_source_rgba(*col, alpha)
            c.fill()
    return blur(to_array(s), 9)


THEMES = {
    # sky top, sky horizon, sun (x, y, colour) or None, layers far to near, haze
    "A": dict(sky=((0.30, 0.55, 0.90), (0.80, 0.90, 0.98)), sun=(0.75, 0.2, (1, 1, 0.9)),
              layers=[(0.55, 0.68, 0.80), (0.40, 0.62, 0.45), (0.28, 0.52, 0.25), (0.20, 0.42, 0.16)],
              trees="round", cloud=(1, 1, 1)),
    "B": dict(sky=((0.45, 0.55, 0.85), (1.0, 0.82, 0.58)), sun=(0.25, 0.35, (1, 0.85, 0.5)),
              layers=[(0.65, 0.55, 0.60), (0.72, 0.45, 0.22), (0.62, 0.30, 0.10), (0.42, 0.20, 0.08)],
              trees="round_autumn", cloud=(1, 0.92, 0.85)),
    "C": dict(sky=((0.20, 0.50, 0.80), (0.75, 0.92, 0.95)), sun=(0.6, 0.18, (1, 1, 0.95)),
              layers=[(0.55, 0.70, 0.75), (0.45, 0.60, 0.55)], sea=True, trees=None,
              cloud=(1, 1, 1)),
    "D": dict(sky=((0.35, 0.48, 0.75), (0.85, 0.90, 0.97)), sun=(0.3, 0.22, (1, 1, 1)),
              layers=[(0.80, 0.85, 0.93), (0.62, 0.70, 0.84), (0.45, 0.55, 0.70), (0.30, 0.40, 0.52)],
              trees="pine_snow", snow=True, cloud=(1, 1, 1)),
    "E": dict(sky=((0.45, 0.25, 0.50), (1.0, 0.62, 0.35)), sun=(0.55, 0.42, (1, 0.8, 0.4)),
              layers=[(0.75, 0.45, 0.40), (0.70, 0.35, 0.22), (0.55, 0.25, 0.15), (0.38, 0.16, 0.12)],
              trees=None, mesa=True, cloud=(1, 0.75, 0.6)),
    "F": dict(sky=((0.05, 0.05, 0.18), (0.25, 0.20, 0.45)), moon=(0.72, 0.2),
              layers=[(0.22, 0.22, 0.40), (0.15, 0.16, 0.32), (0.10, 0.12, 0.25), (0.07, 0.09, 0.18)],
              trees="pine", stars=True, aurora=True, cloud=(0.5, 0.45, 0.7)),
}

# variant tints: 1 as is, 2 warmer (afternoon), 3 cooler and dimmer (evening)
VARIANT = {1: (0.0, (1, 1, 1)), 2: (0.16, (1.0, 0.78, 0.55)), 3: (0.27, (0.58, 0.55, 0.95))}


def distant_castle(c, x, y, col, s=1.0):
    """A small far-off castle silhouette standing on a ridge."""
    for dx, w, h, roof in ((-22, 10, 26, 12), (-10, 20, 18, 0), (12, 9, 30, 14), (24, 8, 20, 9)):
        c.rectangle(x + dx * s, y - h * s, w * s, h * s + 4)
        if roof:
            poly(c, [(x + dx * s - 2 * s, y - h * s), (x + (dx + w / 2) * s, y - (h + roof) * s),
                     (x + (dx + w + 2) * s, y - h * s)])
    c.set_source_rgb(*col)
    c.fill()


def lake(c, rnd, w, y0, y1, sky_col, deep_col):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgb(0, *sky_col)
    g.add_color_stop_rgb(1, *deep_col)
    c.rectangle(0, y0, w, y1 - y0)
    c.set_source(g)
    c.fill()
    for k in range(90):
        y = y0 + (k / 90) ** 1.5 * (y1 - y0)
        x = rnd.uniform(0, w)
        ln = 6 + 30 * (y - y0) / (y1 - y0)
        c.move_to(x, y); c.line_to(x + ln, y)
        c.set_source_rgba(1, 1, 1, 0.22)
        c.set_line_width(1)
        c.stroke()


def landscape(theme, variant, w=800, h=600, seed=0, horizon=None):
    th = THEMES[theme]
    rnd = np.random.default_rng(seed)
    tint_k, tint = VARIANT[variant]

    def tinted(col, k=1.0):
        return mix(col, tuple(col[i] * tint[i] for i in range(3)), tint_k * 2.2 * k)

    s, c = surface(w, h)
    # sky
    top, hor = th["sky"]
    g = cairo.LinearGradient(0, 0, 0, h * 0.75)
    g.add_color_stop_rgb(0, *tinted(top))
    g.add_color_stop_rgb(1, *tinted(hor))
    c.rectangle(0, 0, w, h)
    c.set_source(g)
    c.fill()
    if th.get("stars") or variant == 3:
        for x, y, b in rnd.uniform((0, 0, 0.3), (w, h * 0.45, 1.0), (260 if th.get("stars") else 90, 3)):
            c.arc(x, y, 0.6 + b * 0.9, 0, 2 * math.pi)
            c.set_source_rgba(1, 1, 0.95, b * 0.8)
            c.fill()
    if th.get("aurora"):
        for k in range(3):
            ys = ridge(rnd, w, 110 + k * 30, 30)
            c.move_to(0, ys[0])
            for i in range(0, w + 1, 4):
                c.line_to(i, ys[i])
            for i in range(w, -1, -4):
                c.line_to(i, ys[i] + 90)
            c.close_path()
            g = cairo.LinearGradient(0, 80, 0, 260)
            col = [(0.3, 1.0, 0.6), (0.4, 0.7, 1.0), (0.8, 0.4, 1.0)][(k + variant) % 3]
            g.add_color_stop_rgba(0, *col, 0.0)
            g.add_color_stop_rgba(0.4, *col, 0.22)
            g.add_color_stop_rgba(1, *col, 0.0)
            c.set_source(g)
            c.fill()
    sun = th.get("sun")
    if sun and variant == 3:
        th = dict(th, moon=(sun[0], 0.16))
        sun = None
    if sun:
        sx = w * ((sun[0] + 0.2 * (variant - 1)) % 1.0)
        sy = h * (sun[1] + (0.16 if variant == 2 else 0.0))
        radial_glow(c, sx, sy, 260, tinted(sun[2]), 0.55, stops=((0, 1), (0.15, 0.6), (1, 0)))
        radial_glow(c, sx, sy, 34, (1, 1, 0.95), 0.95, stops=((0, 1), (0.7, 1), (1, 0)))
    moon = th.get("moon")
    if moon:
        mx, my = w * (moon[0] - 0.25 * (variant - 1)), h * moon[1]
        radial_glow(c, mx, my, 140, (0.7, 0.7, 1.0), 0.35)
        c.arc(mx, my, 30, 0, 2 * math.pi)
        c.set_source_rgb(0.95, 0.95, 0.88)
        c.fill()
        c.arc(mx + 12, my - 8, 28, 0, 2 * math.pi)
        c.set_source_rgba(*tinted(top), 0.0)
        c.fill()
        for dx, dy, r in ((-8, 6, 5), (6, 10, 3), (-2, -10, 4)):
            c.arc(mx + dx, my + dy, r, 0, 2 * math.pi)
            c.set_source_rgba(0.75, 0.75, 0.72, 0.5)
            c.fill()
    base_img = to_array(s)
    cl = clouds(w, h, rnd, 5, th["cloud"], 0.55, 40, h * 0.35)
    s = from_array(base_img)
    c = cairo.Context(s)
    paint_array(c, cl, 0, 0)

    layers = th["layers"]
    n = len(layers)
    hz = horizon if horizon is not None else h * 0.52
    haze = tinted(hor)
    lake_shift = 0
    for k, col in enumerate(layers):
        depth = k / max(n - 1, 1)
        base = hz + depth * h * 0.28 - 40
        amp = 55 * (1 - depth * 0.5)
        if th.get("mesa") and k < 2:
            ys = buttes(rnd, w, base, amp)
        elif th.get("mesa"):
            ys = ridge(rnd, w, base + 20, amp * 0.55, 0.3)  # smooth dunes in front
        else:
            ys = ridge(rnd, w, base, amp, 1.0 + (0.2 if th.get("snow") and k < 2 else 0))
        ctop = mix(tinted(col), haze, 0.35 * (1 - depth))
        ys = ys + lake_shift
        if variant == 2 and k == n - 2 and not th.get("sea"):
            lake(c, rnd, w, float(ys.min()) + 70, h, mix(haze, tinted(top), 0.3),
                 mix(tinted(top), (0.05, 0.1, 0.2), 0.4))
            lake_shift = 120
            ys = ys + lake_shift
        fill_ridge(c, ys, h, ctop, mix(ctop, (0, 0, 0), 0.25), 1.0)
        if th.get("mesa") and k < 2:
            # rock strata across the buttes
            c.save()
            c.move_to(0, h)
            for i, y in enumerate(ys):
                c.line_to(i, y)
            c.line_to(w, h)
            c.close_path()
            c.clip()
            for yy in np.arange(float(ys.min()) + 6, base + 20, 7):
                c.move_to(0, yy + rnd.uniform(-1, 1)); c.line_to(w, yy + rnd.uniform(-1, 1))
                c.set_source_rgba(*mix(ctop, (0.3, 0.1, 0.05), 0.5), 0.09)
                c.set_line_width(rnd.uniform(1.5, 3))
                c.stroke()
            c.restore()
        if variant == 3 and k == 1:
            xi = int(w * (0.3 + 0.4 * ((ord(theme) * 7) % 10) / 10))
            distant_castle(c, xi, ys[xi] + 3, mix(ctop, (0, 0, 0), 0.12), 1.3)
        if th.get("snow") and k < 2:
            # snow caps on the high ridges
            c.save()
            c.move_to(0, h)
            for i, y in enumerate(ys):
                c.line_to(i, y)
            c.line_to(w, h)
            c.close_path()
            c.clip()
            c.rectangle(0, 0, w, ys.min() + 28)
            c.set_source_rgba(1, 1, 1, 0.75)
            c.fill()
            c.restore()
        if th.get("sea") and k == n - 1:
            pass
        trees = th.get("trees")
        if trees and k >= n - 2:
            tcol = mix(ctop, (0, 0, 0), 0.3)
            if trees == "round":
                round_trees(c, rnd, ys, 14 + 10 * k, 26 + 10 * depth, mix(tcol, (0.1, 0.35, 0.1), 0.4))
            elif trees == "round_autumn":
                round_trees(c, rnd, ys, 14 + 10 * k, 26 + 10 * depth,
                            mix(tcol, (0.85, 0.35, 0.05), 0.45))
            elif trees in ("pine", "pine_snow"):
                pines(c, rnd, ys, 30 + 14 * k, 30 + 14 * depth, tcol)
    if th.get("sea"):
        sea_y = hz + 30
        g = cairo.LinearGradient(0, sea_y, 0, h)
        g.add_color_stop_rgb(0, *tinted((0.35, 0.62, 0.78)))
        g.add_color_stop_rgb(1, *tinted((0.08, 0.28, 0.45)))
        c.rectangle(0, sea_y, w, h - sea_y)
        c.set_source(g)
        c.fill()
        for k in range(160):
            y = sea_y + (k / 160) ** 1.6 * (h - sea_y)
            x = rnd.uniform(0, w)
            ln = 8 + 40 * (y - sea_y) / (h - sea_y)
            c.move_to(x, y); c.line_to(x + ln, y)
            c.set_source_rgba(1, 1, 1, 0.18)
            c.set_line_width(1.2)
            c.stroke()
        # sails on the sea
        for k in range(3 if variant == 1 else 2 if variant == 2 else 0):
            bx = 120 + k * 190 + rnd.uniform(-30, 30)
            by = sea_y + 18 + k * 14
            sc = 0.8 + 0.3 * k
            poly(c, [(bx - 16 * sc, by), (bx + 16 * sc, by), (bx + 11 * sc, by + 6 * sc), (bx - 11 * sc, by + 6 * sc)])
            c.set_source_rgb(*tinted((0.35, 0.22, 0.15)))
            c.fill()
            poly(c, [(bx - 1, by - 2), (bx - 1, by - 30 * sc), (bx - 14 * sc, by - 3)])
            poly(c, [(bx + 1, by - 2), (bx + 1, by - 24 * sc), (bx + 12 * sc, by - 3)])
            c.set_source_rgb(*tinted((0.96, 0.94, 0.88)))
            c.fill()
        # a cliff with grass at the right
        ys = ridge(rnd, w, h * 0.75, 30)
        ys = ys + np.clip((np.arange(w + 1) - 560) * -0.9, 0, 400)
        fill_ridge(c, ys, h, tinted((0.45, 0.62, 0.30)), tinted((0.30, 0.28, 0.22)))
        if variant == 3:
            # a lighthouse on the cliff, its lamp lit for the evening
            lx = 640
            ly = float(ys[lx]) + 4
            poly(c, [(lx - 9, ly), (lx + 9, ly), (lx + 6, ly - 62), (lx - 6, ly - 62)])
            c.set_source_rgb(0.92, 0.9, 0.86)
            c.fill()
            for yy in (ly - 16, ly - 40):
                poly(c, [(lx - 8.5, yy), (lx + 8.5, yy), (lx + 8, yy - 9), (lx - 8, yy - 9)])
                c.set_source_rgb(0.8, 0.15, 0.12)
                c.fill()
            c.rectangle(lx - 7, ly - 72, 14, 10)
            c.set_source_rgb(1.0, 0.9, 0.5)
            c.fill()
            poly(c, [(lx - 9, ly - 72), (lx + 9, ly - 72), (lx, ly - 82)])
            c.set_source_rgb(0.3, 0.1, 0.1)
            c.fill()
            radial_glow(c, lx, ly - 67, 60, (1.0, 0.9, 0.5), 0.5)
            g = cairo.LinearGradient(lx, 0, lx - 300, 0)
            g.add_color_stop_rgba(0, 1, 0.95, 0.7, 0.35)
            g.add_color_stop_rgba(1, 1, 0.95, 0.7, 0.0)
            poly(c, [(lx, ly - 69), (lx - 320, ly - 110), (lx - 320, ly - 40)])
            c.set_source(g)
            c.fill()
    # a painterly mottle so the flat layers read as light on grass and rock
    img = to_array(s)
    fine = rnd.normal(0, 1, (h, w)).astype(np.float32)
    coarse = np.asarray(Image.fromarray(((rnd.normal(0, 1, (h // 20, w // 20)) * 40 + 128)
                                          .clip(0, 255)).astype(np.uint8)).resize((w, h), Image.BICUBIC),
                        np.float32) - 128
    ground = np.clip((np.arange(h)[:, None] - (hz - 40)) / 120.0, 0, 1).astype(np.float32)
    delta = fine * 1.2 + coarse * 0.07 * ground
    rgb = img[..., :3].astype(np.float32) + delta[..., None]
    img = np.dstack([np.clip(rgb, 0, 255).astype(np.uint8), img[..., 3]])
    s = from_array(img)
    c = cairo.Context(s)
    # vignette
    g = cairo.RadialGradient(w / 2, h / 2, h * 0.35, w / 2, h / 2, h * 0.85)
    g.add_color_stop_rgba(0, 0, 0, 0, 0)
    g.add_color_stop_rgba(1, 0, 0, 0, 0.35)
    c.rectangle(0, 0, w, h)
    c.set_source(g)
    c.fill()
    return to_array(s)[..., :3]


def no_black(rgb, floor=14):
    """Masked loading turns pure black transparent: keep every channel clear of it."""
    return np.maximum(rgb, floor).astype(np.uint8)


# ---------------------------------------------------------------- the castle

def castle_layer():
    """The castle on its crag, drawn in a 340 x 315 box (map_castle at 2.5x). Nothing is drawn
    in the outer 5 px so the 8x8 blocks holding castle pixels stay inside the box."""
    W, H = 340, 315
    s, c = surface(W, H)
    rnd = np.random.default_rng(42)
    stone = ((0.38, 0.36, 0.42), (0.70, 0.68, 0.72), (0.92, 0.90, 0.88))
    roof = ((0.12, 0.10, 0.35), (0.30, 0.28, 0.70), (0.60, 0.60, 0.95))

    def wall(x, y, w, h, shade=1.0):
        g = cairo.LinearGradient(x, 0, x + w, 0)
        g.add_color_stop_rgb(0, *mix(stone[2], stone[1], 0.3 * shade))
        g.add_color_stop_rgb(0.6, *mix(stone[1], stone[0], 0.2 * shade))
        g.add_color_stop_rgb(1, *stone[0])
        c.rectangle(x, y, w, h)
        c.set_source(g)
        c.fill()
        # masonry lines
        for yy in np.arange(y + 7, y + h, 8):
            c.move_to(x, yy); c.line_to(x + w, yy)
        c.set_source_rgba(0.2, 0.18, 0.25, 0.25)
        c.set_line_width(0.8)
        c.stroke()
        for r, yy in enumerate(np.arange(y, y + h - 1, 8)):
            for xx in np.arange(x + (7 if r % 2 else 0), x + w, 14):
                c.move_to(xx, yy); c.line_to(xx, min(yy + 7, y + h))
        c.set_source_rgba(0.2, 0.18, 0.25, 0.16)
        c.stroke()

    def battlements(x, y, w, step=9):
        for k in range(int(w // step)):
            c.rectangle(x + k * step, y - 7, step * 0.55, 7)
        c.set_source_rgb(*stone[1])
        c.fill()

    def tower(x, y, w, h, roof_h):
        wall(x, y, w, h)
        # cone roof
        poly(c, [(x - 5, y), (x + w / 2, y - roof_h), (x + w + 5, y)])
        g = cairo.LinearGradient(x - 5, 0, x + w + 5, 0)
        g.add_color_stop_rgb(0, *roof[2])
        g.add_color_stop_rgb(0.45, *roof[1])
        g.add_color_stop_rgb(1, *roof[0])
        c.set_source(g)
        c.fill()
        c.rectangle(x - 5, y - 2, w + 10, 4)
        c.set_source_rgb(*stone[0])
        c.fill()
        # flag
        fx, fy = x + w / 2, y - roof_h
        c.move_to(fx, fy); c.line_to(fx, fy - 16)
        c.set_source_rgb(0.25, 0.2, 0.15)
        c.set_line_width(1.5)
        c.stroke()
        c.move_to(fx, fy - 16); c.curve_to(fx + 6, fy - 18, fx + 10, fy - 12, fx + 16, fy - 13)
        c.line_to(fx + 14, fy - 9); c.curve_to(fx + 9, fy - 8, fx + 5, fy - 11, fx, fy - 9)
        c.close_path()
        c.set_source_rgb(0.85, 0.12, 0.15)
        c.fill()
        # windows, lit
        for k in range(int(h // 34)):
            wy = y + 14 + k * 34
            if wy + 12 > y + h - 6:
                break
            window(x + w / 2, wy)

    def window(x, y, wdt=6, hgt=11):
        c.move_to(x - wdt / 2, y + hgt)
        c.line_to(x - wdt / 2, y + wdt / 2)
        c.arc(x, y + wdt / 2, wdt / 2, math.pi, 2 * math.pi)
        c.line_to(x + wdt / 2, y + hgt)
        c.close_path()
        c.set_source_rgb(1.0, 0.78, 0.3)
        c.fill()
        radial_glow(c, x, y + hgt / 2, 9, (1.0, 0.75, 0.3), 0.35)

    # the grassy mound the walls stand on, in the hill's own greens so it melts into it
    c.move_to(6, 300)
    c.curve_to(10, 262, 30, 246, 60, 244)
    c.line_to(290, 244)
    c.curve_to(315, 246, 330, 262, 334, 300)
    c.close_path()
    g = cairo.LinearGradient(0, 240, 0, 300)
    g.add_color_stop_rgba(0, 0.36, 0.58, 0.24, 1)
    g.add_color_stop_rgba(0.6, 0.40, 0.62, 0.28, 1)
    g.add_color_stop_rgba(1, 0.40, 0.62, 0.28, 0)
    c.set_source(g)
    c.fill()
    # rocks showing through the turf
    for k in range(14):
        x, y = rnd.uniform(30, 310), rnd.uniform(250, 272)
        rx, ry = rnd.uniform(6, 14), rnd.uniform(3, 6)
        c.save(); c.translate(x, y); c.scale(rx, ry); c.arc(0, 0, 1, 0, 2 * math.pi); c.restore()
        g = cairo.LinearGradient(0, y - ry, 0, y + ry)
        g.add_color_stop_rgb(0, 0.66, 0.64, 0.60)
        g.add_color_stop_rgb(1, 0.34, 0.33, 0.32)
        c.set_source(g)
        c.fill()
    # the path leaving the gate
    c.move_to(170, 248); c.curve_to(171, 258, 169, 266, 170, 280)
    c.set_source_rgba(0.78, 0.68, 0.48, 0.9)
    c.set_line_width(10)
    c.stroke()
    # tufts of grass along the foot of the walls
    for k in range(0, 300, 3):
        x = 22 + k
        y = 247 + rnd.uniform(0, 3)
        c.move_to(x, y + 4); c.line_to(x + rnd.uniform(-1.5, 1.5), y - rnd.uniform(2, 6))
    c.set_source_rgba(0.30, 0.52, 0.18, 0.9)
    c.set_line_width(1.4)
    c.stroke()

    # back towers
    tower(48, 112, 34, 130, 52)
    tower(250, 100, 36, 142, 58)
    # curtain wall
    wall(30, 170, 280, 80)
    battlements(30, 170, 280)
    # gate
    c.move_to(150, 250); c.line_to(150, 214); c.arc(170, 214, 20, math.pi, 2 * math.pi)
    c.line_to(190, 250); c.close_path()
    c.set_source_rgb(0.18, 0.12, 0.1)
    c.fill()
    for x in range(154, 190, 6):
        c.move_to(x, 200); c.line_to(x, 250)
    c.set_source_rgba(0.5, 0.45, 0.4, 0.8)
    c.set_line_width(1.4)
    c.stroke()
    # keep
    wall(112, 80, 116, 92, 0.6)
    battlements(112, 80, 116, 10)
    for x in (135, 170, 205):
        window(x, 104, 8, 15)
    # central tall tower
    tower(148, 64, 44, 26, 44)
    # front small towers by the gate
    tower(100, 150, 30, 100, 40)
    tower(210, 150, 30, 100, 40)
    for x in (60, 90, 250, 280):
        window(x, 196)
    img = to_array(s)
    # Keep every castle pixel inside the 8x8 JPEG blocks of the screen box (0..340, 27..342), so
    # the pictures with and without the castle agree everywhere else; the crag fades into the
    # ground below.
    a = img[..., 3].astype(np.float32)
    rows = np.arange(H)[:, None] + CASTLE_BOX[1]
    a *= np.clip((336 - rows) / 6.0, 0, 1)
    a[rows[:, 0] < 32, :] = 0
    a[:, 336 - CASTLE_BOX[0]:] = 0
    img[..., 3] = np.rint(a).astype(np.uint8)
    return img


CASTLE_BOX = (0, 27)  # where the castle layer sits on the menu picture


def menu_landscape():
    """The valley of the main menu, castle-free."""
    img = landscape("A", 2, seed=1234, horizon=330)
    s = from_array(np.dstack([img, np.full(img.shape[:2], 255, np.uint8)]))
    c = cairo.Context(s)
    rnd = np.random.default_rng(99)
    # the green hill the castle stands on, sloping down towards the middle of the valley
    c.move_to(0, 600)
    c.line_to(0, 292)
    c.curve_to(120, 276, 260, 280, 340, 296)
    c.curve_to(400, 310, 430, 360, 470, 420)
    c.curve_to(500, 470, 520, 540, 560, 600)
    c.close_path()
    g = cairo.LinearGradient(0, 280, 0, 600)
    g.add_color_stop_rgb(0, 0.40, 0.62, 0.28)
    g.add_color_stop_rgb(0.4, 0.26, 0.48, 0.18)
    g.add_color_stop_rgb(1, 0.14, 0.32, 0.10)
    c.set_source(g)
    c.fill()
    # a path winding up to the gate
    c.move_to(170, 300)
    c.curve_to(200, 360, 120, 420, 180, 480)
    c.curve_to(220, 530, 200, 570, 230, 600)
    c.set_source_rgba(0.78, 0.68, 0.48, 0.85)
    c.set_line_width(9)
    c.stroke()
    from scenery import round_trees as _rt
    ys = np.array([292 + max(0, (x - 340)) * 0.9 for x in range(801)], dtype=float)
    ys = np.minimum(ys, 600)
    for x in (20, 48, 300, 330, 372, 410, 445):
        y = 318 + max(0, x - 340) * 1.05
        c.arc(x, y + 10, 14, 0, 2 * math.pi)
        c.set_source_rgb(0.12, 0.32, 0.10)
        c.fill()
        c.arc(x - 4, y + 6, 7, 0, 2 * math.pi)
        c.set_source_rgba(0.4, 0.65, 0.3, 0.6)
        c.fill()
    return to_array(s)[..., :3]


def crown(c, x, y, s, rot):
    """A little jewelled crown perched on the title's first letter."""
    c.save()
    c.translate(x, y)
    c.rotate(rot)
    c.scale(s, s)
    pts = [(-18, 10), (-20, -8), (-10, 1), (0, -13), (10, 1), (20, -8), (18, 10)]
    poly(c, pts)
    c.set_source_rgb(0.25, 0.07, 0.0)
    c.set_line_width(5)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke_preserve()
    g = cairo.LinearGradient(0, -13, 0, 10)
    g.add_color_stop_rgb(0, 1.0, 0.97, 0.7)
    g.add_color_stop_rgb(0.6, 1.0, 0.75, 0.2)
    g.add_color_stop_rgb(1, 0.75, 0.4, 0.05)
    c.set_source(g)
    c.fill()
    c.rectangle(-18, 6, 36, 5)
    c.set_source_rgb(0.85, 0.5, 0.08)
    c.fill()
    for jx, jy, col in ((-20, -8, (0.2, 0.5, 1.0)), (0, -13, (0.95, 0.1, 0.15)),
                        (20, -8, (0.2, 0.8, 0.3)), (0, 4, (0.95, 0.1, 0.15))):
        c.arc(jx, jy, 3.2, 0, 2 * math.pi)
        c.set_source_rgb(*col)
        c.fill()
        c.arc(jx - 1, jy - 1, 1.1, 0, 2 * math.pi)
        c.set_source_rgba(1, 1, 1, 0.9)
        c.fill()
    c.restore()


def title_art():
    """The title lettering at 432 x 112; the right 12 columns stay empty (drawn at x = 380)."""
    def draw(c):
        fancy_text(c, "Sparkvale", FONT_SQUEALER, 84, 210, 84, (1.0, 0.97, 0.62), (0.98, 0.52, 0.06),
                   outline=(0.25, 0.07, 0.0), outline_w=3.2, shadow=0.55, glow=(1.0, 0.8, 0.3))
        crown(c, 44, 17, 0.95, -0.22)
        flare(c, 282, 22, 16, (1, 1, 0.9), 0.95, rays=4)
        flare(c, 62, 6, 9, (1, 1, 0.9), 0.85, rays=4, rot=0.4)
    img = render(432, 112, draw)
    img[:, 420:] = 0
    return img


def half_map(rgba, size):
    """A picture shrunk to a particle map: colours on black, red above 0 wherever it is lit."""
    a = rgba.astype(np.float32)
    pm = a[..., :3] * (a[..., 3:4] / 255.0)
    small = np.asarray(Image.fromarray(np.clip(pm, 0, 255).astype(np.uint8)).resize(size, Image.BOX))
    al = np.asarray(Image.fromarray(rgba[..., 3]).resize(size, Image.BOX))
    out = small.copy()
    lit = al > 90
    out[~lit] = 0
    out[..., 0][lit] = np.maximum(out[..., 0][lit], 50)
    return out


def generate():
    # level backgrounds
    for th_i, theme in enumerate("ABCDEF"):
        for v in (1, 2, 3):
            img = landscape(theme, v, seed=100 * th_i + v)
            save_jpg(f"images/bckg{theme}{v}.jpg", no_black(img), quality=86)
    # main menu trio: identical pixels outside the castle, the crop equal to the full picture
    land = menu_landscape()
    castle = castle_layer()
    full = np.dstack([land, np.full(land.shape[:2], 255, np.uint8)])
    from lib import over
    full = over(full, castle, *CASTLE_BOX)[..., :3]
    save_jpg("images/interface/bckg_main_menu_nocastle.jpg", no_black(land), quality=90)
    save_jpg("images/interface/bckg_main_menu.jpg", no_black(full), quality=90)
    save_jpg("images/interface/bckg_main_menu_onlycastle.jpg", no_black(full)[:352, :352], quality=90)
    save_png("images/map_castle.png", half_map(castle, (136, 126)))
    title = title_art()
    save_png("images/interface/title.png", title)
    save_png("images/map_title.png", half_map(title, (216, 56)))
    # loading picture: the valley, dimmed, with the title and a row of gems
    load = landscape("F", 1, seed=77)
    s = from_array(np.dstack([load, np.full(load.shape[:2], 255, np.uint8)]))
    c = cairo.Context(s)
    c.save(); c.translate(400 - 432 * 0.85, 170); c.scale(1.7, 1.7)
    paint_array(c, title, 0, 0)
    c.restore()
    import gems
    x = 400 - 7 * 56 / 2
    for k in range(7):
        name, w, h, n, fps = gems.GEMS[k]
        g = gems.gem_cell(k)[:, :w]
        c.save(); c.translate(x + k * 56 + 28 - w * 0.7, 380 - h * 0.7); c.scale(1.4, 1.4)
        paint_array(c, g, 0, 0)
        c.restore()
    save_jpg("images/interface/loading_logo.jpg", no_black(to_array(s)[..., :3]), quality=88)
