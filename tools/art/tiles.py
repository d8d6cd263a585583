"""Board floor tiles, the golden and silver tiles, the selection frame, tile shards and the
contour pieces that outline holes in the board."""
import math

import cairo

from lib import mix, rounded_rect, radial_glow, flare, render, save_png, strip, lighten, darken

GOLD = ((0.50, 0.30, 0.02), (0.93, 0.70, 0.16), (1.00, 0.95, 0.62))
SILVER = ((0.28, 0.32, 0.42), (0.60, 0.65, 0.75), (0.92, 0.95, 1.00))


def floor(c):
    """The plain cell: dark slate with a soft bevel, opaque."""
    g = cairo.LinearGradient(0, 0, 48, 48)
    g.add_color_stop_rgb(0, 0.17, 0.21, 0.31)
    g.add_color_stop_rgb(1, 0.10, 0.13, 0.21)
    c.rectangle(0, 0, 48, 48)
    c.set_source(g)
    c.fill()
    # inner recess
    rounded_rect(c, 3, 3, 42, 42, 5)
    g = cairo.RadialGradient(22, 20, 4, 24, 24, 32)
    g.add_color_stop_rgb(0, 0.15, 0.19, 0.29)
    g.add_color_stop_rgb(1, 0.08, 0.10, 0.17)
    c.set_source(g)
    c.fill()
    # bevel lines: light top-left, dark bottom-right
    c.set_line_width(1)
    c.move_to(0.5, 47.5); c.line_to(0.5, 0.5); c.line_to(47.5, 0.5)
    c.set_source_rgba(1, 1, 1, 0.13); c.stroke()
    c.move_to(47.5, 0.5); c.line_to(47.5, 47.5); c.line_to(0.5, 47.5)
    c.set_source_rgba(0, 0, 0, 0.35); c.stroke()


def metal_tile(c, pal, t, shimmer=True, engraving=True):
    dark, base, light = pal
    c.rectangle(0, 0, 48, 48)
    g = cairo.LinearGradient(0, 0, 48, 48)
    g.add_color_stop_rgb(0, *mix(base, light, 0.35))
    g.add_color_stop_rgb(0.5, *base)
    g.add_color_stop_rgb(1, *mix(base, dark, 0.45))
    c.set_source(g)
    c.fill()
    # raised inner plate
    rounded_rect(c, 4, 4, 40, 40, 4)
    g = cairo.LinearGradient(0, 4, 0, 44)
    g.add_color_stop_rgb(0, *mix(base, light, 0.55))
    g.add_color_stop_rgb(0.5, *base)
    g.add_color_stop_rgb(1, *mix(base, dark, 0.3))
    c.set_source(g)
    c.fill_preserve()
    c.set_line_width(1)
    c.set_source_rgba(*dark, 0.6)
    c.stroke()
    # the warm glow of the metal, strongest in the middle of the plate
    g = cairo.RadialGradient(20, 18, 1, 24, 24, 26)
    g.add_color_stop_rgba(0, *light, 0.55)
    g.add_color_stop_rgba(0.5, *light, 0.12)
    g.add_color_stop_rgba(1, *light, 0.0)
    rounded_rect(c, 4, 4, 40, 40, 4)
    c.set_source(g)
    c.fill()
    if engraving:
        # a small engraved diamond in the middle
        c.move_to(24, 14); c.line_to(34, 24); c.line_to(24, 34); c.line_to(14, 24); c.close_path()
        c.set_source_rgba(*dark, 0.28)
        c.set_line_width(2)
        c.stroke()
        c.move_to(24, 15.5); c.line_to(32.5, 24)
        c.set_source_rgba(*light, 0.5)
        c.set_line_width(1)
        c.stroke()
    # bevel of the whole tile
    c.set_line_width(1)
    c.move_to(0.5, 47.5); c.line_to(0.5, 0.5); c.line_to(47.5, 0.5)
    c.set_source_rgba(*light, 0.8); c.stroke()
    c.move_to(47.5, 0.5); c.line_to(47.5, 47.5); c.line_to(0.5, 47.5)
    c.set_source_rgba(*dark, 0.9); c.stroke()
    if shimmer and t > 0:
        # a faint glint sweeping across: every frame also stands as a still, so keep it gentle
        u = t
        pos = -20 + u * 110
        c.save()
        c.rectangle(0, 0, 48, 48)
        c.clip()
        g = cairo.LinearGradient(pos - 12, pos - 12 - 24, pos + 12, pos + 12 - 24)
        g.add_color_stop_rgba(0, 1, 1, 1, 0)
        g.add_color_stop_rgba(0.5, 1, 1, 0.95, 0.22)
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        c.set_source(g)
        c.paint()
        c.restore()
        tw = max(0.0, 1 - abs(u - 0.5) / 0.12)
        if tw > 0:
            flare(c, 34, 12, 7 * tw + 0.5, (1, 1, 0.9), 0.55 * tw, rays=4)


def tile_shard(c, i, t):
    """A triangular shard of the golden tile tumbling through a full turn."""
    a = t * 2 * math.pi
    c.translate(12, 12)
    c.rotate(a)
    c.scale(1.0, 0.35 + 0.65 * abs(math.cos(a * 1.0)))
    pts = [(-9, -7), (9, -4), (-2, 9)]
    c.move_to(*pts[0]); c.line_to(*pts[1]); c.line_to(*pts[2]); c.close_path()
    dark, base, light = GOLD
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
    """A bevelled bar from (x0,y0) to (x1,y1), w thick, lit from the upper left."""
    dark, base, light = pal
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.move_to(x0, y0); c.line_to(x1, y1)
    c.set_line_width(w + 2)
    c.set_source_rgba(0, 0, 0, 0.45)
    c.stroke()
    c.move_to(x0, y0); c.line_to(x1, y1)
    c.set_line_width(w)
    c.set_source_rgb(*base)
    c.stroke()
    c.move_to(x0, y0); c.line_to(x1, y1)
    c.set_line_width(w * 0.35)
    c.set_source_rgba(*light, 0.75)
    c.stroke()


def stud(c, pal, x, y, r):
    dark, base, light = pal
    c.arc(x, y, r + 1, 0, 2 * math.pi)
    c.set_source_rgba(0, 0, 0, 0.5)
    c.fill()
    g = cairo.RadialGradient(x - r * 0.4, y - r * 0.4, 0, x, y, r)
    g.add_color_stop_rgb(0, *light)
    g.add_color_stop_rgb(0.6, *base)
    g.add_color_stop_rgb(1, *dark)
    c.arc(x, y, r, 0, 2 * math.pi)
    c.set_source(g)
    c.fill()


def contour(kind, variant, pal):
    """kind: corner (frame along right and bottom), U (left, bottom, right), cross (all four)."""
    def draw(c):
        e = 44.5  # the frame runs just inside the edge that faces the board
        s = 3.5
        if kind == "corner":
            bar(c, pal, e, s + 2, e, e, 5)
            bar(c, pal, s + 2, e, e, e, 5)
            if variant == 2:
                stud(c, pal, e, e, 4.5)
            else:
                c.arc(e, e, 6, 0, 2 * math.pi)
                c.set_source_rgba(*pal[2], 0.35)
                c.fill()
        elif kind == "U":
            bar(c, pal, s, s + 1, s, e, 5)
            bar(c, pal, s, e, e, e, 5)
            bar(c, pal, e, s + 1, e, e, 5)
            if variant == 2:
                stud(c, pal, s, e, 3.8)
                stud(c, pal, e, e, 3.8)
            else:
                stud(c, pal, 24, e, 3.2)
        else:
            for x0, y0, x1, y1 in ((s, s, e, s), (e, s, e, e), (e, e, s, e), (s, e, s, s)):
                bar(c, pal, x0, y0, x1, y1, 5)
            for x, y in ((s, s), (e, s), (s, e), (e, e)):
                stud(c, pal, x, y, 3.6)
    return render(48, 48, draw)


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
