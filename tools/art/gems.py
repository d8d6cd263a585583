"""The seven gem strips, their halos, the tile list and the pearl.

Each colour has its own cut and silhouette so the colours can be told apart by shape alone:
white side-view diamond, red round brilliant, orange tall hexagon, yellow trillion, green emerald (step
cut), blue rhombus, purple heart.
"""
import math

import cairo

from lib import (mix, poly, radial_glow, flare, render, save_png, save_text, strip, lighten)

# name, cell w, cell h, frames, fps (the tile list carries the same numbers)
GEMS = [
    ("Gem0", 44, 34, 40, 15),
    ("Gem1", 50, 47, 40, 35),
    ("Gem2", 40, 44, 32, 15),
    ("Gem3", 36, 42, 64, 30),
    ("Gem4", 36, 38, 64, 30),
    ("Gem5", 45, 45, 40, 15),
    ("Gem6", 45, 45, 40, 20),
]

# dark, base, light per colour (matches the match-glow colours of the game: white, red, orange,
# yellow, green, blue, purple). Chosen so any two gems stay apart also for a player without red,
# green or blue cones: the purple is light and pink, well above the deep blue in lightness (the
# two share a hue without red cones); the green leans to teal, away from the yellow and orange;
# the yellow is a clear lemon, lighter than the orange; the red leans a little to crimson, which
# without red cones keeps it off the brown of the golden plate.
PALETTE = [
    ((0.40, 0.48, 0.66), (0.84, 0.89, 0.97), (1.00, 1.00, 1.00)),
    ((0.30, 0.00, 0.04), (0.82, 0.05, 0.16), (1.00, 0.60, 0.60)),
    ((0.56, 0.08, 0.00), (1.00, 0.40, 0.02), (1.00, 0.80, 0.48)),
    ((0.50, 0.36, 0.00), (1.00, 0.90, 0.08), (1.00, 1.00, 0.74)),
    ((0.00, 0.25, 0.15), (0.06, 0.72, 0.45), (0.70, 1.00, 0.82)),
    ((0.02, 0.05, 0.36), (0.05, 0.24, 0.92), (0.60, 0.76, 1.00)),
    ((0.32, 0.06, 0.44), (0.86, 0.44, 1.00), (0.98, 0.82, 1.00)),
]
HALO_RGB = [(1.0, 1.0, 1.0), (1.0, 0.25, 0.25), (1.0, 0.6, 0.2), (1.0, 0.95, 0.3),
            (0.3, 1.0, 0.65), (0.25, 0.45, 1.0), (0.9, 0.5, 1.0)]


def outline(kind, n_round=16):
    """Unit outline (x, y in -1..1), clockwise from the top."""
    pts = []
    if kind == "marquise":
        for k in range(20):
            a = -math.pi / 2 + k * 2 * math.pi / 20
            s, co = math.sin(a), math.cos(a)
            pts.append((co, math.copysign(abs(s) ** 1.0, s) * (0.35 + 0.65 * (1 - abs(co) ** 2.2))))
    elif kind == "round":
        for k in range(n_round):
            a = -math.pi / 2 + k * 2 * math.pi / n_round
            pts.append((math.cos(a), math.sin(a)))
    elif kind == "tallhex":
        pts = [(0, -1), (0.92, -0.48), (0.92, 0.48), (0, 1), (-0.92, 0.48), (-0.92, -0.48)]
    elif kind == "trillion":
        pts = [(-0.16, -0.98), (0.16, -0.98), (1.0, 0.72), (0.84, 0.98), (-0.84, 0.98), (-1.0, 0.72)]
    elif kind == "emerald":
        c = 0.34
        pts = [(-1 + c, -1), (1 - c, -1), (1, -1 + c), (1, 1 - c), (1 - c, 1), (-1 + c, 1),
               (-1, 1 - c), (-1, -1 + c)]
    elif kind == "rhombus":
        pts = [(0, -1), (0.12, -0.88), (0.88, -0.12), (1, 0), (0.88, 0.12), (0.12, 0.88),
               (0, 1), (-0.12, 0.88), (-0.88, 0.12), (-1, 0), (-0.88, -0.12), (-0.12, -0.88)]
    elif kind == "heart":
        for k in range(24):
            t = k / 24 * 2 * math.pi
            x = 16 * math.sin(t) ** 3
            y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
            pts.append((x / 16.5, (y + 2.5) / 15.0))
    return pts


SHAPES = ["diamond", "round", "tallhex", "trillion", "emerald", "rhombus", "heart"]


def draw_gem(c, w, h, col, t, shape, turn=False, margin=1.2):
    dark, base, light = PALETTE[col]
    cx, cy = w / 2, h / 2
    sx, sy = w / 2 - margin, h / 2 - margin
    pts = outline(shape)
    n = len(pts)
    if turn:
        # a round stone turning: facet corners slide around the rim, one facet per loop
        rot = t * 2 * math.pi / n
        pts = [(math.cos(-math.pi / 2 + k * 2 * math.pi / n + rot),
                math.sin(-math.pi / 2 + k * 2 * math.pi / n + rot)) for k in range(n)]
    P = [(cx + x * sx, cy + y * sy) for x, y in pts]
    table_s, tdy = (0.52, -0.06) if shape != "emerald" else (0.62, -0.03)
    T = [(cx + x * sx * table_s, cy + (y * table_s + tdy) * sy) for x, y in pts]
    # light comes from the upper left and wobbles a little so the facets shimmer
    la = math.radians(-130 + 9 * math.sin(2 * math.pi * t))
    L = (math.cos(la), math.sin(la))

    def facet_colour(px, py, tilt, jitter):
        dx, dy = px - cx, py - cy
        d = math.hypot(dx, dy) or 1
        ndot = (dx / d) * L[0] + (dy / d) * L[1]
        b = 0.5 + (0.55 if col == 0 else 0.42) * ndot * tilt + jitter * (2.0 if col == 0 else 1.0)
        b = max(0.0, min(1.0, b))
        if b < 0.5:
            return mix(dark, base, b / 0.5)
        return mix(base, light, (b - 0.5) / 0.5 * 0.8)

    # body silhouette with a dark rim
    c.save()
    poly(c, P)
    c.set_source_rgb(*mix(dark, (0, 0, 0), 0.35))
    c.set_line_width(1.6)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke_preserve()
    c.set_source_rgb(*base)
    c.fill()

    # crown facets: two triangles per rim edge
    for i in range(n):
        j = (i + 1) % n
        a, b2, ta, tb = P[i], P[j], T[i], T[j]
        jit = 0.06 * math.sin(i * 2.3 + 1.0)
        for tri, tilt, jj in (((a, b2, ta), 1.0, jit), ((b2, tb, ta), 0.6, -jit)):
            mx = sum(p[0] for p in tri) / 3
            my = sum(p[1] for p in tri) / 3
            poly(c, tri)
            c.set_source_rgb(*facet_colour(mx, my, tilt, jj))
            c.fill()
    if shape == "emerald":
        # step cut: a second ring between table and rim
        M = [(cx + x * sx * 0.82, cy + (y * 0.82 - 0.02) * sy) for x, y in pts]
        for i in range(n):
            j = (i + 1) % n
            q = [M[i], M[j], T[j], T[i]]
            mx = sum(p[0] for p in q) / 4
            my = sum(p[1] for p in q) / 4
            poly(c, q)
            c.set_source_rgb(*facet_colour(mx, my, 0.5, 0.08))
            c.fill()

    # table: bright, with a gradient across the light direction
    poly(c, T)
    g = cairo.LinearGradient(cx + L[0] * sx * 0.6, cy + L[1] * sy * 0.6,
                             cx - L[0] * sx * 0.6, cy - L[1] * sy * 0.6)
    g.add_color_stop_rgb(0, *mix(base, light, 0.75))
    g.add_color_stop_rgb(0.55, *mix(base, light, 0.25))
    g.add_color_stop_rgb(1, *mix(base, dark, 0.25))
    c.set_source(g)
    c.fill()
    # star facets on the table of the round stones
    if shape in ("round", "marquise", "heart"):
        for i in range(0, n, 2):
            j = (i + 2) % n
            poly(c, [T[i], T[(i + 1) % n], (cx, cy + tdy * sy)])
            c.set_source_rgba(*light, 0.16)
            c.fill()

    # facet edges
    c.set_line_width(0.6)
    for i in range(n):
        c.move_to(*P[i])
        c.line_to(*T[i])
    c.set_source_rgba(*light, 0.35)
    c.stroke()
    poly(c, T)
    c.set_source_rgba(*light, 0.45)
    c.stroke()

    # clip to the stone for the light play
    poly(c, P)
    c.clip()
    # soft inner glow towards the bottom right (light passing through the stone)
    g = cairo.RadialGradient(cx + sx * 0.35, cy + sy * 0.45, 0, cx + sx * 0.35, cy + sy * 0.45,
                             max(sx, sy) * 0.9)
    g.add_color_stop_rgba(0, *lighten(base, 0.35), 0.45)
    g.add_color_stop_rgba(1, *base, 0.0)
    c.set_source(g)
    c.paint()
    # the glint: a bright band crossing the stone once per loop
    u = (t * 1.0) % 1.0
    band = -0.6 + u * 3.2  # travels from beyond the upper left to beyond the lower right
    bx, by = cx + (band - 1) * sx, cy + (band - 1) * sy
    g = cairo.LinearGradient(bx - sx * 0.3, by - sy * 0.3, bx + sx * 0.3, by + sy * 0.3)
    g.add_color_stop_rgba(0, 1, 1, 1, 0)
    g.add_color_stop_rgba(0.5, 1, 1, 1, 0.5)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c.set_source(g)
    c.paint()
    # fixed specular highlight at the upper left
    hx, hy = cx - sx * 0.38, cy - sy * 0.42
    g = cairo.RadialGradient(hx, hy, 0, hx, hy, max(sx, sy) * 0.45)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.75)
    g.add_color_stop_rgba(0.4, 1, 1, 1, 0.22)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c.set_source(g)
    c.paint()
    c.restore()
    # rim light
    poly(c, P)
    c.set_line_width(0.8)
    g = cairo.LinearGradient(cx - sx, cy - sy, cx + sx, cy + sy)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.7)
    g.add_color_stop_rgba(0.5, 1, 1, 1, 0.05)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.25)
    c.set_source(g)
    c.stroke()
    # twinkle when the glint passes the upper-left facet
    tw = max(0.0, 1 - abs(u - 0.28) / 0.1)
    if tw > 0:
        flare(c, cx - sx * 0.42, cy - sy * 0.45, max(sx, sy) * 0.75 * tw + 1, (1, 1, 1),
              alpha=0.95 * tw, rays=4, rot=math.pi / 4 * u)


def draw_diamond(c, w, h, col, t, margin=1.2):
    """The white stone seen from the side: a flat table, a crown of facets and a pointed
    pavilion. The facet lights run round the stone as if it turned."""
    dark, base, light = PALETTE[col]
    cx, cy = w / 2, h / 2
    sx, sy = w / 2 - margin, h / 2 - margin
    X = lambda x: cx + x * sx
    Y = lambda y: cy + y * sy
    gy = -0.38
    top = [(-0.56 + 1.12 * k / 4, -1.0) for k in range(5)]
    gird = [(-1.0 + 2.0 * k / 6, gy) for k in range(7)]
    bottom = (0.0, 1.0)
    outline_pts = [top[0], top[-1], gird[-1], bottom, gird[0]]
    phase = t * 2 * math.pi

    def shade(k, kind):
        b = 0.5 + 0.42 * math.cos(k * 1.25 + phase * (1 if kind == 0 else -1)) + (0.08 if kind == 0 else -0.05)
        b = max(0.0, min(1.0, b))
        return mix(dark, base, b / 0.5) if b < 0.5 else mix(base, light, (b - 0.5) / 0.5)

    P = lambda p: (X(p[0]), Y(p[1]))
    # the whole silhouette first, filled and outlined, so the facets laid over it leave no seam
    # the background could show through
    poly(c, [P(p) for p in outline_pts])
    c.set_source_rgb(*mix(dark, (0, 0, 0), 0.4))
    c.set_line_width(1.6)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke_preserve()
    c.set_source_rgb(*base)
    c.fill()
    # crown: triangles between the table edge and the girdle
    k = 0
    for i in range(6):
        a, b2 = gird[i], gird[i + 1]
        tp = top[min(4, max(0, round((i + 0.5) * 4 / 6)))]
        poly(c, [P(a), P(b2), P(tp)])
        c.set_source_rgb(*shade(k, 0)); c.fill(); k += 1
    for i in range(4):
        g = gird[min(6, round((i + 1) * 6 / 4 - 0.5))]
        poly(c, [P(top[i]), P(top[i + 1]), P(g)])
        c.set_source_rgb(*shade(k, 0)); c.fill(); k += 1
    poly(c, [P(top[0]), P(gird[0]), P(gird[1])])
    c.set_source_rgb(*shade(k, 0)); c.fill()
    poly(c, [P(top[4]), P(gird[6]), P(gird[5])])
    c.set_source_rgb(*shade(k + 1, 0)); c.fill()
    # pavilion: long triangles down to the point
    for i in range(6):
        poly(c, [P(gird[i]), P(gird[i + 1]), P(bottom)])
        c.set_source_rgb(*shade(i * 2 + 1, 1)); c.fill()
    # facet edges
    c.set_line_width(0.6)
    c.set_source_rgba(1, 1, 1, 0.45)
    for g in gird[1:-1]:
        c.move_to(*P(g)); c.line_to(*P(bottom))
    c.move_to(*P(gird[0])); c.line_to(*P(gird[-1]))
    c.stroke()
    # highlights
    poly(c, [P(p) for p in outline_pts])
    c.save()
    c.clip()
    hx, hy = X(-0.45), Y(-0.7)
    g = cairo.RadialGradient(hx, hy, 0, hx, hy, sx * 0.6)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.8)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c.set_source(g)
    c.paint()
    c.restore()
    poly(c, [P(p) for p in outline_pts])
    c.set_source_rgba(1, 1, 1, 0.6)
    c.set_line_width(0.8)
    c.stroke()
    u = t % 1.0
    tw = max(0.0, 1 - abs(u - 0.3) / 0.1)
    if tw > 0:
        flare(c, X(0.3), Y(-0.7), max(sx, sy) * 0.8 * tw + 1, (1, 1, 1), 0.95 * tw, rays=4,
              rot=math.pi / 4 * u)


def gem_cell(col):
    name, w, h, n, fps = GEMS[col]
    shape = SHAPES[col]

    def draw(c, i, t):
        if shape == "diamond":
            draw_diamond(c, w, h, col, t)
        else:
            draw_gem(c, w, h, col, t, shape, turn=(shape == "round"))
    return strip(w, h, n, draw)


def halo(col):
    r, g, b = HALO_RGB[col]

    def draw(c):
        radial_glow(c, 32, 32, 31, (r, g, b), 1.0,
                    stops=((0, 0.95), (0.25, 0.7), (0.6, 0.22), (1, 0)))
    return render(64, 64, draw)


def tile_list():
    lines = [f"{n}={w},{h},{k},{fps}" for n, w, h, k, fps in GEMS]
    lines += [f"Shadow{n}={w},{h},{k},{fps}" for n, w, h, k, fps in GEMS]
    return "".join(l + "\r\n" for l in lines)


def pearl():
    """The pearl that matches every colour: a sphere with a rainbow sheen circling it."""
    def draw(c, i, t):
        cx = cy = 28
        r = 25
        # shadow
        radial_glow(c, cx + 2, cy + 3, r + 2, (0, 0, 0), 0.45, stops=((0, 1), (0.8, 0.6), (1, 0)))
        g = cairo.RadialGradient(cx - 8, cy - 9, 2, cx, cy, r)
        g.add_color_stop_rgb(0, 1, 1, 1)
        g.add_color_stop_rgb(0.45, 0.93, 0.9, 0.96)
        g.add_color_stop_rgb(0.85, 0.72, 0.7, 0.82)
        g.add_color_stop_rgb(1, 0.5, 0.46, 0.6)
        c.arc(cx, cy, r, 0, 2 * math.pi)
        c.set_source(g)
        c.fill_preserve()
        c.save()
        c.clip()
        # iridescent ring of hues rotating around the pearl
        for k in range(7):
            dark, base, light = PALETTE[k]
            a = t * 2 * math.pi + k * 2 * math.pi / 7
            px, py = cx + math.cos(a) * r * 0.62, cy + math.sin(a) * r * 0.62
            radial_glow(c, px, py, r * 0.55, base, 0.38, stops=((0, 1), (1, 0)))
        g = cairo.RadialGradient(cx - 8, cy - 10, 0, cx - 8, cy - 10, r * 0.6)
        g.add_color_stop_rgba(0, 1, 1, 1, 0.95)
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        c.set_source(g)
        c.paint()
        c.restore()
        c.arc(cx, cy, r, 0, 2 * math.pi)
        c.set_source_rgba(0.35, 0.3, 0.45, 0.8)
        c.set_line_width(1.2)
        c.stroke()
        # a small sparkle travelling over the top
        a = -math.pi * 0.85 + 0.4 * math.sin(t * 2 * math.pi)
        flare(c, cx + math.cos(a) * r * 0.55, cy + math.sin(a) * r * 0.55, 7, (1, 1, 1), 0.8,
              rays=4, rot=t * math.pi)
    return strip(56, 56, 16, draw)


def generate():
    for col in range(7):
        save_png(f"images/pieces/{GEMS[col][0]}.png", gem_cell(col))
        save_png(f"images/pieces/halo{col}.png", halo(col))
    save_text("images/pieces/tiles.txt", tile_list())
    save_png("images/multicolor.png", pearl())
