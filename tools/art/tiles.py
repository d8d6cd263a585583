"""Board floor tiles, the golden and silver tiles, the selection frame, tile shards and the
contour pieces that outline holes in the board."""
import math

import cairo
import numpy as np

from lib import mix, poly, rounded_rect, flare, render, save_png, strip, blur, over

# dark, base, light, plate. The frame is polished bright metal; the plate the gems sit on is a
# dark, quiet inlay (about L* 30), far darker and less saturated than any gem, so every gem
# stands out from it also for a player without one kind of cone.
GOLD = ((0.40, 0.25, 0.03), (0.86, 0.64, 0.18), (1.00, 0.94, 0.62), (0.345, 0.268, 0.105))
SILVER = ((0.19, 0.21, 0.26), (0.62, 0.66, 0.74), (0.96, 0.98, 1.00), (0.262, 0.280, 0.315))
# Where the plate a gem sits on begins, in px from the tile's edge: inside the floor's walls, and
# inside the metal tiles' frame.
FLOOR_RIM = 6
PLATE_RIM = 5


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
    o, i = 2.0, float(FLOOR_RIM)
    walls = (
        ([(o, o), (48 - o, o), (48 - i, i), (i, i)], (0.06, 0.08, 0.13)),            # top, in shadow
        ([(o, o), (i, i), (i, 48 - i), (o, 48 - o)], (0.08, 0.10, 0.16)),            # left
        ([(48 - o, o), (48 - o, 48 - o), (48 - i, 48 - i), (48 - i, i)], (0.27, 0.31, 0.43)),  # right, lit
        ([(o, 48 - o), (i, 48 - i), (48 - i, 48 - i), (48 - o, 48 - o)], (0.30, 0.34, 0.46)),  # bottom
    )
    for pts, col in walls:
        poly(c, pts)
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


def _face(c, pts, g):
    poly(c, pts)
    c.set_source(g)
    c.fill()


def metal_tile(c, pal, t, shimmer=True, engraving=True):
    """A raised metal tile: a polished, bevelled frame round a dark inlaid plate with a fine
    engraved motif. The glint that sweeps over the idle loop stays on the frame."""
    dark, base, light, plate = pal
    o, i = 0.0, float(PLATE_RIM)
    # the frame's four faces, lit from the upper left; each face runs from its outer edge to the
    # plate with a polished band along it, so the metal reads as curved and shiny
    top = cairo.LinearGradient(0, o, 0, i)
    top.add_color_stop_rgb(0, *light)
    top.add_color_stop_rgb(0.45, *mix(base, light, 0.7))
    top.add_color_stop_rgb(1, *mix(base, light, 0.25))
    left = cairo.LinearGradient(o, 0, i, 0)
    left.add_color_stop_rgb(0, *mix(base, light, 0.85))
    left.add_color_stop_rgb(0.5, *mix(base, light, 0.45))
    left.add_color_stop_rgb(1, *base)
    right = cairo.LinearGradient(48 - i, 0, 48 - o, 0)
    right.add_color_stop_rgb(0, *mix(base, dark, 0.15))
    right.add_color_stop_rgb(0.55, *mix(base, light, 0.2))
    right.add_color_stop_rgb(1, *mix(base, dark, 0.45))
    bottom = cairo.LinearGradient(0, 48 - i, 0, 48 - o)
    bottom.add_color_stop_rgb(0, *mix(base, dark, 0.3))
    bottom.add_color_stop_rgb(0.5, *mix(base, dark, 0.05))
    bottom.add_color_stop_rgb(1, *mix(base, dark, 0.7))
    _face(c, [(o, o), (48 - o, o), (48 - i, i), (i, i)], top)
    _face(c, [(o, o), (i, i), (i, 48 - i), (o, 48 - o)], left)
    _face(c, [(48 - o, o), (48 - o, 48 - o), (48 - i, 48 - i), (48 - i, i)], right)
    _face(c, [(o, 48 - o), (i, 48 - i), (48 - i, 48 - i), (48 - o, 48 - o)], bottom)
    # mitre lines where the faces meet
    c.set_line_width(0.6)
    for (x0, y0), (x1, y1) in (((o, o), (i, i)), ((48 - o, 48 - o), (48 - i, 48 - i))):
        c.move_to(x0, y0); c.line_to(x1, y1)
        c.set_source_rgba(*light, 0.5)
        c.stroke()
    for (x0, y0), (x1, y1) in (((48 - o, o), (48 - i, i)), ((o, 48 - o), (i, 48 - i))):
        c.move_to(x0, y0); c.line_to(x1, y1)
        c.set_source_rgba(*dark, 0.35)
        c.stroke()
    # the plate: dark and quiet, a little lighter toward the light, darker in the far corner
    p0, p1 = i, 48 - i
    c.rectangle(p0, p0, p1 - p0, p1 - p0)
    g = cairo.LinearGradient(p0, p0, p1, p1)
    g.add_color_stop_rgb(0, *mix(plate, base, 0.22))
    g.add_color_stop_rgb(0.45, *plate)
    g.add_color_stop_rgb(1, *mix(plate, dark, 0.45))
    c.set_source(g)
    c.fill()
    # a soft sheen across the plate, as polished metal under a broad light
    c.rectangle(p0, p0, p1 - p0, p1 - p0)
    g = cairo.LinearGradient(p0, p1, p1, p0)
    g.add_color_stop_rgba(0.0, *light, 0.0)
    g.add_color_stop_rgba(0.30, *light, 0.07)
    g.add_color_stop_rgba(0.42, *light, 0.0)
    g.add_color_stop_rgba(1.0, *light, 0.0)
    c.set_source(g)
    c.fill()
    # fine brushed grain, broken into short strokes so it reads as metal, not wood
    rnd = np.random.default_rng(sum(int(v * 255) for v in plate))
    c.set_line_width(1)
    for y in np.arange(p0 + 0.5, p1, 1.0):
        x = p0
        while x < p1:
            n = rnd.uniform(3, 12)
            c.move_to(x, y); c.line_to(min(x + n, p1), y)
            c.set_source_rgba(*(light if rnd.uniform() < 0.5 else dark), rnd.uniform(0.0, 0.035))
            c.stroke()
            x += n
    # the plate sits below the frame: the frame's inner edge throws a shadow on it from the upper
    # left, and its lower-right lip catches the light
    for k, a in ((0, 0.55), (1, 0.30), (2, 0.12)):
        c.move_to(p0 + 0.5 + k, p1 - 0.5 - k); c.line_to(p0 + 0.5 + k, p0 + 0.5 + k)
        c.line_to(p1 - 0.5 - k, p0 + 0.5 + k)
        c.set_source_rgba(0, 0, 0, a)
        c.stroke()
    c.move_to(p1 - 0.5, p0 + 1.5); c.line_to(p1 - 0.5, p1 - 0.5); c.line_to(p0 + 1.5, p1 - 0.5)
    c.set_source_rgba(*light, 0.35)
    c.stroke()
    if engraving:
        # a fine engraved diamond with a bead at each point and a smaller one inside: the cut lines
        # catch the light on their far side, like chased metal
        for s, w, a in ((11.0, 1.0, 0.30), (6.0, 0.8, 0.20)):
            pts = [(24, 24 - s), (24 + s, 24), (24, 24 + s), (24 - s, 24)]
            poly(c, pts)
            c.set_source_rgba(0, 0, 0, a + 0.1)
            c.set_line_width(w + 0.6)
            c.stroke()
            poly(c, [(x + 0.6, y + 0.6) for x, y in pts])
            c.set_source_rgba(*light, a)
            c.set_line_width(w * 0.6)
            c.stroke()
        for x, y in ((24, 13), (35, 24), (24, 35), (13, 24)):
            g = cairo.RadialGradient(x - 0.4, y - 0.4, 0, x, y, 1.5)
            g.add_color_stop_rgba(0, *light, 0.8)
            g.add_color_stop_rgba(1, *base, 0.5)
            c.arc(x, y, 1.4, 0, 2 * math.pi)
            c.set_source(g)
            c.fill()
    # small rivets in the plate's corners, bright like the frame
    for x, y in ((p0 + 3.2, p0 + 3.2), (p1 - 3.2, p0 + 3.2), (p0 + 3.2, p1 - 3.2), (p1 - 3.2, p1 - 3.2)):
        c.arc(x + 0.4, y + 0.5, 1.5, 0, 2 * math.pi)
        c.set_source_rgba(0, 0, 0, 0.5)
        c.fill()
        g = cairo.RadialGradient(x - 0.5, y - 0.5, 0, x, y, 1.5)
        g.add_color_stop_rgb(0, *light)
        g.add_color_stop_rgb(1, *mix(base, dark, 0.3))
        c.arc(x, y, 1.3, 0, 2 * math.pi)
        c.set_source(g)
        c.fill()
    # the outer edge of the frame: a bright lip above and left, a dark one below and right
    c.set_line_width(1)
    c.move_to(0.5, 47.5); c.line_to(0.5, 0.5); c.line_to(47.5, 0.5)
    c.set_source_rgba(*light, 0.95); c.stroke()
    c.move_to(47.5, 0.5); c.line_to(47.5, 47.5); c.line_to(0.5, 47.5)
    c.set_source_rgba(*mix(dark, (0, 0, 0), 0.4), 0.95); c.stroke()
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
