"""Board floor tiles, the golden and silver tiles, the selection frame, tile shards and the
contour pieces that outline holes in the board."""
import math

import cairo
import numpy as np

from lib import mix, poly, rounded_rect, flare, render, save_png, strip, blur, over

# dark, base, light, plate: the plate is the quiet middle the gems sit on, kept darker and less
# saturated than any gem so every gem stands out from it
GOLD = ((0.42, 0.26, 0.02), (0.88, 0.66, 0.16), (1.00, 0.95, 0.62), (0.60, 0.46, 0.11))
SILVER = ((0.20, 0.23, 0.31), (0.58, 0.62, 0.71), (0.95, 0.97, 1.00), (0.43, 0.47, 0.55))


def floor(c):
    """The plain cell: a well sunk into dark slate. Light from the upper left leaves the upper
    and left inner walls in shadow and catches the lower and right ones and the outer rim."""
    rim = (0.20, 0.24, 0.35)
    c.rectangle(0, 0, 48, 48)
    c.set_source_rgb(*rim)
    c.fill()
    # outer rim: lit on top and left, shaded bottom and right
    c.set_line_width(1)
    c.move_to(0.5, 47.5); c.line_to(0.5, 0.5); c.line_to(47.5, 0.5)
    c.set_source_rgba(1, 1, 1, 0.16); c.stroke()
    c.move_to(47.5, 0.5); c.line_to(47.5, 47.5); c.line_to(0.5, 47.5)
    c.set_source_rgba(0, 0, 0, 0.45); c.stroke()
    # inner walls of the well, as four bevel trapezoids
    o, i = 2.0, 6.0
    walls = (
        ([(o, o), (48 - o, o), (48 - i, i), (i, i)], (0.06, 0.08, 0.13)),            # top, in shadow
        ([(o, o), (i, i), (i, 48 - i), (o, 48 - o)], (0.08, 0.10, 0.16)),            # left
        ([(48 - o, o), (48 - o, 48 - o), (48 - i, 48 - i), (48 - i, i)], (0.27, 0.31, 0.43)),  # right, lit
        ([(o, 48 - o), (i, 48 - i), (48 - i, 48 - i), (48 - o, 48 - o)], (0.30, 0.34, 0.46)),  # bottom
    )
    for pts, col in walls:
        c.move_to(*pts[0])
        for p in pts[1:]:
            c.line_to(*p)
        c.close_path()
        c.set_source_rgb(*col)
        c.fill()
    # the floor of the well, with a soft shadow thrown by the upper-left walls
    c.rectangle(i, i, 48 - 2 * i, 48 - 2 * i)
    g = cairo.LinearGradient(i, i, 48 - i, 48 - i)
    g.add_color_stop_rgb(0, 0.09, 0.11, 0.18)
    g.add_color_stop_rgb(0.35, 0.12, 0.15, 0.23)
    g.add_color_stop_rgb(1, 0.15, 0.18, 0.27)
    c.set_source(g)
    c.fill()
    g = cairo.LinearGradient(i, i, i + 7, i + 7)
    g.add_color_stop_rgba(0, 0, 0, 0, 0.5)
    g.add_color_stop_rgba(1, 0, 0, 0, 0)
    c.rectangle(i, i, 48 - 2 * i, 48 - 2 * i)
    c.set_source(g)
    c.fill()
    # flecks in the slate
    rnd = np.random.default_rng(48)
    for x, y, a in rnd.uniform((i, i, 0.03), (48 - i, 48 - i, 0.09), (40, 3)):
        c.rectangle(x, y, 1, 1)
        c.set_source_rgba(0.7, 0.8, 1.0, a)
        c.fill()


def metal_tile(c, pal, t, shimmer=True, engraving=True):
    """A raised metal tile: a bright bevelled frame round a quieter plate with an engraved
    motif. The glint that sweeps over the idle loop stays off the plate's middle."""
    dark, base, light, plate = pal
    # shadow under the raised tile, along its lower and right edges
    c.rectangle(0, 0, 48, 48)
    c.set_source_rgb(*mix(dark, (0, 0, 0), 0.35))
    c.fill()
    # the frame, bevelled: four trapezoids lit from the upper left
    o, i = 0.5, 5.0
    faces = (
        ([(o, o), (48 - o, o), (48 - i, i), (i, i)], mix(base, light, 0.75)),
        ([(o, o), (i, i), (i, 48 - i), (o, 48 - o)], mix(base, light, 0.45)),
        ([(48 - o, o), (48 - o, 48 - o), (48 - i, 48 - i), (48 - i, i)], mix(base, dark, 0.35)),
        ([(o, 48 - o), (i, 48 - i), (48 - i, 48 - i), (48 - o, 48 - o)], mix(base, dark, 0.55)),
    )
    for pts, col in faces:
        c.move_to(*pts[0])
        for p in pts[1:]:
            c.line_to(*p)
        c.close_path()
        c.set_source_rgb(*col)
        c.fill()
    # the plate, gently domed: lighter toward the light, darker toward the far corner
    c.rectangle(i, i, 48 - 2 * i, 48 - 2 * i)
    g = cairo.LinearGradient(i, i, 48 - i, 48 - i)
    g.add_color_stop_rgb(0, *mix(plate, base, 0.55))
    g.add_color_stop_rgb(0.5, *plate)
    g.add_color_stop_rgb(1, *mix(plate, dark, 0.45))
    c.set_source(g)
    c.fill()
    # brushed grain across the plate
    rnd = np.random.default_rng(sum(int(v * 255) for v in plate))
    for y in np.arange(i + 0.5, 48 - i, 1.0):
        c.move_to(i, y); c.line_to(48 - i, y)
        c.set_source_rgba(*(light if rnd.uniform() < 0.5 else dark), rnd.uniform(0.02, 0.07))
        c.set_line_width(1)
        c.stroke()
    # a thin dark groove between frame and plate, with a lit lower-right lip
    c.rectangle(i + 0.5, i + 0.5, 48 - 2 * i - 1, 48 - 2 * i - 1)
    c.set_source_rgba(*dark, 0.85)
    c.set_line_width(1)
    c.stroke()
    c.move_to(48 - i - 1.5, i + 1.5); c.line_to(48 - i - 1.5, 48 - i - 1.5); c.line_to(i + 1.5, 48 - i - 1.5)
    c.set_source_rgba(*light, 0.22)
    c.stroke()
    if engraving:
        # an engraved diamond with a dot at each point: cut lines dark, their far lips lit
        pts = [(24, 12.5), (35.5, 24), (24, 35.5), (12.5, 24)]
        poly(c, pts)
        c.set_source_rgba(*dark, 0.42)
        c.set_line_width(1.6)
        c.stroke()
        c.move_to(24.8, 13.8); c.line_to(34.4, 23.4)
        c.move_to(13.8, 24.8); c.line_to(23.2, 34.2)
        c.set_source_rgba(*light, 0.28)
        c.set_line_width(0.8)
        c.stroke()
        for x, y in pts:
            c.arc(x, y, 1.4, 0, 2 * math.pi)
            c.set_source_rgba(*dark, 0.45)
            c.fill()
    # the outer edge of the frame
    c.set_line_width(1)
    c.move_to(0.5, 47.5); c.line_to(0.5, 0.5); c.line_to(47.5, 0.5)
    c.set_source_rgba(*light, 0.9); c.stroke()
    c.move_to(47.5, 0.5); c.line_to(47.5, 47.5); c.line_to(0.5, 47.5)
    c.set_source_rgba(*dark, 0.95); c.stroke()
    if shimmer and t > 0:
        # a glint running along the frame from the upper left round to the lower right; every
        # frame also stands as a still, so it stays on the frame and is gentle
        u = t
        c.save()
        c.rectangle(0, 0, 48, 48)
        c.rectangle(48 - i, i, -(48 - 2 * i), 48 - 2 * i)  # the frame only (even-odd hole)
        c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        c.clip()
        pos = -24 + u * 120
        g = cairo.LinearGradient(pos - 10, pos - 10 - 24, pos + 10, pos + 10 - 24)
        g.add_color_stop_rgba(0, 1, 1, 1, 0)
        g.add_color_stop_rgba(0.5, 1, 1, 0.95, 0.55)
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        c.set_source(g)
        c.paint()
        c.restore()
        tw = max(0.0, 1 - abs(u - 0.5) / 0.12)
        if tw > 0:
            flare(c, 40, 5, 7 * tw + 0.5, (1, 1, 0.9), 0.7 * tw, rays=4)


def tile_shard(c, i, t):
    """A triangular shard of the golden tile tumbling through a full turn."""
    a = t * 2 * math.pi
    c.translate(12, 12)
    c.rotate(a)
    c.scale(1.0, 0.35 + 0.65 * abs(math.cos(a * 1.0)))
    pts = [(-9, -7), (9, -4), (-2, 9)]
    c.move_to(*pts[0]); c.line_to(*pts[1]); c.line_to(*pts[2]); c.close_path()
    dark, base, light = GOLD[:3]
    g = cairo.LinearGradient(-9, -7, 6, 8)
    shade = 0.5 + 0.5 * math.cos(a)
    g.add_color_stop_rgb(0, *mix(base, light, 0.3 + 0.5 * shade))
    g.add_color_stop_rgb(1, *mix(base, dark, 0.5 - 0.3 * shade))
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgba(*dark, 0.9)
    c.set_line_width(1)
    c.stroke()


def selection(c):
    for k, (w, a) in enumerate(((6, 0.18), (4, 0.35), (2, 0.9))):
        rounded_rect(c, 3, 3, 42, 42, 7)
        c.set_line_width(w)
        c.set_source_rgba(1.0, 0.95, 0.55, a)
        c.stroke()
    rounded_rect(c, 3, 3, 42, 42, 7)
    c.set_line_width(0.8)
    c.set_source_rgba(1, 1, 1, 0.95)
    c.stroke()
    for x, y in ((3, 3), (45, 3), (3, 45), (45, 45)):
        flare(c, x, y, 5, (1, 1, 0.8), 0.9, rays=4)


# ---------------------------------------------------------------- contour pieces

FRAME_LIGHT = ((0.45, 0.30, 0.10), (0.86, 0.64, 0.26), (1.0, 0.92, 0.62))
FRAME_DARK = ((0.18, 0.12, 0.06), (0.42, 0.32, 0.18), (0.62, 0.52, 0.36))


def bar(c, pal, x0, y0, x1, y1, w):
    """A round moulding from (x0,y0) to (x1,y1), w thick: a tube shaded the same on both sides,
    so it reads right whichever way the contour tile is turned."""
    dark, base, light = pal
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    for width, col, a in ((w + 1.6, (0.05, 0.03, 0.0), 0.85), (w, dark, 1.0),
                          (w * 0.72, base, 1.0), (w * 0.38, mix(base, light, 0.6), 1.0),
                          (w * 0.14, light, 0.9)):
        c.move_to(x0, y0); c.line_to(x1, y1)
        c.set_line_width(width)
        c.set_source_rgba(*col, a)
        c.stroke()


def stud(c, pal, x, y, r):
    """A domed rivet where two mouldings meet, its highlight in the middle for any rotation."""
    dark, base, light = pal
    c.arc(x, y, r + 0.9, 0, 2 * math.pi)
    c.set_source_rgba(0.05, 0.03, 0.0, 0.85)
    c.fill()
    g = cairo.RadialGradient(x, y, 0, x, y, r)
    g.add_color_stop_rgb(0, *light)
    g.add_color_stop_rgb(0.45, *mix(base, light, 0.3))
    g.add_color_stop_rgb(1, *dark)
    c.arc(x, y, r, 0, 2 * math.pi)
    c.set_source(g)
    c.fill()


def contour(kind, variant, pal):
    """kind: corner (frame along right and bottom), U (left, bottom, right), cross (all four).
    The frame stands on the board's edge and throws a soft shadow round itself, so the hole
    reads as a step down from the board."""
    e = 44.5  # the frame runs just inside the edge that faces the board
    s = 3.5
    if kind == "corner":
        bars = [(e, s + 2, e, e), (s + 2, e, e, e)]
        studs = [(e, e, 4.6)] if variant == 2 else [(e, e, 3.4)]
    elif kind == "U":
        bars = [(s, s + 1, s, e), (s, e, e, e), (e, s + 1, e, e)]
        studs = [(s, e, 3.9), (e, e, 3.9)] if variant == 2 else [(24, e, 3.3)]
    else:
        bars = [(s, s, e, s), (e, s, e, e), (e, e, s, e), (s, e, s, s)]
        studs = [(s, s, 3.7), (e, s, 3.7), (s, e, 3.7), (e, e, 3.7)]

    def shadow(c):
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        for x0, y0, x1, y1 in bars:
            c.move_to(x0, y0); c.line_to(x1, y1)
        c.set_line_width(9)
        c.set_source_rgba(0, 0, 0, 0.55)
        c.stroke()

    def frame(c):
        for x0, y0, x1, y1 in bars:
            bar(c, pal, x0, y0, x1, y1, 6)
        for x, y, r in studs:
            stud(c, pal, x, y, r)
    return over(blur(render(48, 48, shadow), 2.2), render(48, 48, frame))


def generate():
    save_png("images/tile_empty.png", render(48, 48, floor))
    save_png("images/tile_1x40.png", strip(48, 48, 40, lambda c, i, t: metal_tile(c, GOLD, t)))
    save_png("images/tile_2x40.png", strip(48, 48, 40, lambda c, i, t: metal_tile(c, SILVER, t)))
    save_png("images/tile_selected.png", render(48, 48, selection))
    save_png("images/tile_part1.png", strip(24, 24, 20, tile_shard))
    for pal, suffix in ((FRAME_LIGHT, ""), (FRAME_DARK, "_dark")):
        for v in (1, 2):
            save_png(f"images/ContTile_corner{v}{suffix}.png", contour("corner", v, pal))
            save_png(f"images/ContTile_U{v}{suffix}.png", contour("U", v, pal))
        save_png(f"images/ContTile_Cross{suffix}.png", contour("cross", 1, pal))
