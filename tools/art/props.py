"""Buildings, boats and creatures that give a landscape its focal point, drawn with cairo at a
given foot position and height, with the face toward the light lit and the other in shade."""
import math

import cairo

from lib import mix, poly


def _side(light, x):
    return 1 if light.x > x else -1


def _faces(c, pts_lit, pts_shade, lit, shade):
    poly(c, pts_lit)
    c.set_source_rgb(*lit)
    c.fill()
    poly(c, pts_shade)
    c.set_source_rgb(*shade)
    c.fill()


def window(c, x, y, w, h, glow):
    """A lit window with a soft halo; glow 0 leaves it dark."""
    c.rectangle(x, y, w, h)
    if glow > 0:
        c.set_source_rgb(*mix((0.25, 0.15, 0.05), (1.0, 0.82, 0.42), glow))
        c.fill()
        g = cairo.RadialGradient(x + w / 2, y + h / 2, 0, x + w / 2, y + h / 2, max(w, h) * 2.2)
        g.add_color_stop_rgba(0, 1.0, 0.75, 0.35, 0.45 * glow)
        g.add_color_stop_rgba(1, 1.0, 0.75, 0.35, 0)
        c.set_source(g)
        c.arc(x + w / 2, y + h / 2, max(w, h) * 2.2, 0, 2 * math.pi)
        c.fill()
    else:
        c.set_source_rgb(0.12, 0.10, 0.10)
        c.fill()


def castle(c, x, y, s, lit, shade, roof, light, glow=0.0):
    """A castle on the skyline, s high from its foot at (x, y): curtain wall, keep and towers
    with pointed roofs and pennants."""
    lx = _side(light, x)
    u = s / 100.0
    parts = [(-46, 30, 12, 58, 22), (-30, 60, 48, 34, 0), (-12, 80, 22, 48, 24), (14, 60, 12, 54, 20),
             (30, 40, 14, 44, 18), (-56, 20, 116, 20, 0)]
    for dx, h, w, hh, rh in parts:
        x0, y0 = x + dx * u, y - h * u
        top = y - (h + hh) * u if hh else y0
        if hh:
            # tower body split into its lit and shaded halves
            half = x0 + w * u / 2
            _faces(c, [(x0 if lx < 0 else half, top), (half if lx < 0 else x0 + w * u, top),
                       (half if lx < 0 else x0 + w * u, y), (x0 if lx < 0 else half, y)],
                   [(half if lx < 0 else x0, top), (x0 + w * u if lx < 0 else half, top),
                    (x0 + w * u if lx < 0 else half, y), (half if lx < 0 else x0, y)], lit, shade)
            if rh:
                poly(c, [(x0 - 2 * u, top), (x0 + w * u / 2, top - rh * u), (x0 + w * u + 2 * u, top)])
                c.set_source_rgb(*roof)
                c.fill()
                fx, fy = x0 + w * u / 2, top - rh * u
                c.move_to(fx, fy)
                c.line_to(fx, fy - 8 * u)
                c.set_source_rgb(*shade)
                c.set_line_width(max(0.6, u))
                c.stroke()
                poly(c, [(fx, fy - 8 * u), (fx + 7 * u, fy - 6.5 * u), (fx, fy - 5 * u)])
                c.set_source_rgb(0.85, 0.15, 0.15)
                c.fill()
            else:
                for k in range(int(w / 6)):
                    c.rectangle(x0 + k * 6 * u, top - 3 * u, 3.2 * u, 3 * u)
                c.set_source_rgb(*lit)
                c.fill()
            if glow and hh > 30:
                window(c, x0 + w * u / 2 - 1.5 * u, top + 12 * u, 3 * u, 5 * u, glow)
        else:
            c.rectangle(x0, y0, w * u, h * u)
            c.set_source_rgb(*mix(lit, shade, 0.5))
            c.fill()


def crag(c, x, y, w, h, lit, shade, light, rnd):
    """A rocky outcrop w wide round (x, y), rising h above it: rounded boulders and ledges lit
    on the side toward the light, for a building to stand on rather than float."""
    lx = _side(light, x)
    rocks = []
    for k in range(int(6 + w / 12)):
        u = rnd.uniform(-0.5, 0.5)
        rx = x + u * w
        rh = h * (1 - abs(u) * 1.4) * rnd.uniform(0.6, 1.1)
        rocks.append((rx, y - max(rh, 2) * 0.5, rnd.uniform(0.08, 0.16) * w, max(rh, 3)))
    for rx, ry, rw, rh in sorted(rocks, key=lambda r: r[1]):
        c.save()
        c.translate(rx, ry)
        c.scale(rw, rh * 0.85)
        c.arc(0, 0, 1, math.pi, 2 * math.pi)
        c.line_to(1, 0.9)
        c.line_to(-1, 0.9)
        c.close_path()
        c.restore()
        g = cairo.LinearGradient(rx - rw * lx, 0, rx + rw * lx, 0)
        g.add_color_stop_rgb(0, *shade)
        g.add_color_stop_rgb(0.6, *mix(shade, lit, 0.5))
        g.add_color_stop_rgb(1, *lit)
        c.set_source(g)
        c.fill()


def windmill(c, x, y, s, light, t=0.2, body=((0.92, 0.88, 0.80), (0.62, 0.56, 0.50)),
             roof=(0.50, 0.22, 0.16)):
    """A white windmill with a conical cap and four sails, standing at (x, y), s high."""
    lx = _side(light, x)
    u = s / 100.0
    bw, tw, h = 30 * u, 18 * u, 70 * u
    lit, shade = body
    mid = x
    _faces(c, [(x - bw / 2, y), (mid, y), (mid, y - h), (x - tw / 2, y - h)],
           [(mid, y), (x + bw / 2, y), (x + tw / 2, y - h), (mid, y - h)],
           lit if lx < 0 else shade, shade if lx < 0 else lit)
    poly(c, [(x - tw / 2 - 3 * u, y - h), (x, y - h - 18 * u), (x + tw / 2 + 3 * u, y - h)])
    c.set_source_rgb(*roof)
    c.fill()
    c.rectangle(x - 4 * u, y - 16 * u, 8 * u, 16 * u)
    c.set_source_rgb(0.28, 0.18, 0.12)
    c.fill()
    window(c, x - 3 * u, y - 45 * u, 6 * u, 8 * u, 0)
    hx, hy = x, y - h - 4 * u
    for k in range(4):
        a = t * 2 * math.pi + k * math.pi / 2
        c.save()
        c.translate(hx, hy)
        c.rotate(a)
        c.rectangle(-1.2 * u, 0, 2.4 * u, 52 * u)
        c.set_source_rgb(0.30, 0.22, 0.16)
        c.fill()
        for j in range(5):
            c.rectangle(1.2 * u, 12 * u + j * 8 * u, 11 * u, 7 * u)
        c.set_source_rgba(0.95, 0.92, 0.86, 0.92)
        c.fill()
        c.restore()
    c.arc(hx, hy, 3 * u, 0, 2 * math.pi)
    c.set_source_rgb(0.2, 0.15, 0.1)
    c.fill()


def lighthouse(c, x, y, s, light, lamp=0.0, beam=0.0, beam_dir=-1, dark=False):
    """A striped lighthouse at (x, y), s high; lamp 0..1 lights its lantern, beam casts a ray."""
    lx = _side(light, x)
    u = s / 100.0
    bw, tw, h = 22 * u, 15 * u, 80 * u
    white = (0.94, 0.92, 0.88) if not dark else (0.18, 0.16, 0.2)
    shade = (0.62, 0.62, 0.70) if not dark else (0.10, 0.09, 0.13)
    red_l, red_s = ((0.85, 0.18, 0.14), (0.52, 0.08, 0.10)) if not dark else ((0.2, 0.08, 0.1), (0.12, 0.05, 0.07))
    for k in range(4):
        y0, y1 = y - h * k / 4, y - h * (k + 1) / 4
        w0 = bw - (bw - tw) * k / 4
        w1 = bw - (bw - tw) * (k + 1) / 4
        lit_c, sh_c = (red_l, red_s) if k % 2 else (white, shade)
        left = [(x - w0 / 2, y0), (x, y0), (x, y1), (x - w1 / 2, y1)]
        right = [(x, y0), (x + w0 / 2, y0), (x + w1 / 2, y1), (x, y1)]
        _faces(c, left, right, lit_c if lx < 0 else sh_c, sh_c if lx < 0 else lit_c)
    top = y - h
    c.rectangle(x - tw / 2 - 3 * u, top - 3 * u, tw + 6 * u, 3 * u)
    c.set_source_rgb(0.15, 0.12, 0.12)
    c.fill()
    c.rectangle(x - tw / 2 + 1 * u, top - 15 * u, tw - 2 * u, 12 * u)
    c.set_source_rgb(*mix((0.25, 0.22, 0.2), (1.0, 0.92, 0.6), lamp))
    c.fill()
    poly(c, [(x - tw / 2 - 1 * u, top - 15 * u), (x, top - 25 * u), (x + tw / 2 + 1 * u, top - 15 * u)])
    c.set_source_rgb(*red_s)
    c.fill()
    if lamp > 0:
        g = cairo.RadialGradient(x, top - 9 * u, 0, x, top - 9 * u, 40 * u)
        g.add_color_stop_rgba(0, 1.0, 0.9, 0.6, 0.6 * lamp)
        g.add_color_stop_rgba(1, 1.0, 0.9, 0.6, 0)
        c.set_source(g)
        c.arc(x, top - 9 * u, 40 * u, 0, 2 * math.pi)
        c.fill()
    if beam > 0:
        ex = x + beam_dir * 420 * u
        g = cairo.LinearGradient(x, 0, ex, 0)
        g.add_color_stop_rgba(0, 1.0, 0.95, 0.7, 0.45 * beam)
        g.add_color_stop_rgba(1, 1.0, 0.95, 0.7, 0)
        poly(c, [(x, top - 11 * u), (ex, top - 60 * u), (ex, top + 30 * u), (x, top - 7 * u)])
        c.set_source(g)
        c.fill()


def cabin(c, x, y, s, light, glow=0.0, snow=False, wood=((0.55, 0.36, 0.22), (0.30, 0.19, 0.12)),
          smoke=0.0):
    """A log cabin at (x, y), s wide: gable toward the viewer, lit windows, a chimney."""
    lx = _side(light, x)
    u = s / 100.0
    w, h, side_w = 60 * u, 38 * u, 34 * u
    lit, shade = wood
    fx0 = x - w / 2
    # side wall, in perspective toward the shade side
    if lx < 0:
        poly(c, [(fx0 + w, y), (fx0 + w + side_w, y - 8 * u), (fx0 + w + side_w, y - h - 8 * u), (fx0 + w, y - h)])
    else:
        poly(c, [(fx0, y), (fx0 - side_w, y - 8 * u), (fx0 - side_w, y - h - 8 * u), (fx0, y - h)])
    c.set_source_rgb(*shade)
    c.fill()
    c.rectangle(fx0, y - h, w, h)
    c.set_source_rgb(*lit)
    c.fill()
    for k in range(1, 6):
        c.move_to(fx0, y - h * k / 6)
        c.line_to(fx0 + w, y - h * k / 6)
    c.set_source_rgba(0, 0, 0, 0.18)
    c.set_line_width(max(0.5, u))
    c.stroke()
    # roof: the gable and the long side
    apex = (x, y - h - 30 * u)
    poly(c, [(fx0 - 5 * u, y - h + 2 * u), apex, (fx0 + w + 5 * u, y - h + 2 * u)])
    roof_c = (0.92, 0.94, 0.98) if snow else (0.36, 0.20, 0.16)
    c.set_source_rgb(*roof_c)
    c.fill()
    if lx < 0:
        poly(c, [apex, (apex[0] + side_w, apex[1] - 8 * u), (fx0 + w + 5 * u + side_w, y - h - 6 * u),
                 (fx0 + w + 5 * u, y - h + 2 * u)])
    else:
        poly(c, [apex, (apex[0] - side_w, apex[1] - 8 * u), (fx0 - 5 * u - side_w, y - h - 6 * u),
                 (fx0 - 5 * u, y - h + 2 * u)])
    c.set_source_rgb(*mix(roof_c, (0.2, 0.22, 0.3), 0.35))
    c.fill()
    cx = x + (18 if lx < 0 else -18) * u
    c.rectangle(cx, y - h - 34 * u, 8 * u, 18 * u)
    c.set_source_rgb(0.35, 0.30, 0.28)
    c.fill()
    if smoke > 0:
        for k in range(7):
            r = (4 + k * 2.2) * u
            c.arc(cx + 4 * u + k * 5 * u * (-lx), y - h - 40 * u - k * 9 * u, r, 0, 2 * math.pi)
            c.set_source_rgba(0.85, 0.85, 0.9, smoke * (0.32 - k * 0.04))
            c.fill()
    window(c, x - 20 * u, y - h + 12 * u, 11 * u, 11 * u, glow)
    window(c, x + 9 * u, y - h + 12 * u, 11 * u, 11 * u, glow)
    c.rectangle(x - 6 * u, y - 22 * u, 12 * u, 22 * u)
    c.set_source_rgb(0.22, 0.13, 0.08)
    c.fill()


def sailboat(c, x, y, s, light, hull=(0.35, 0.22, 0.15), sail=((0.98, 0.96, 0.90), (0.70, 0.70, 0.76))):
    """A small sailing boat on the water line y, s high."""
    lx = _side(light, x)
    u = s / 100.0
    poly(c, [(x - 40 * u, y - 10 * u), (x + 40 * u, y - 10 * u), (x + 30 * u, y), (x - 30 * u, y)])
    c.set_source_rgb(*hull)
    c.fill()
    c.move_to(x, y - 10 * u)
    c.line_to(x, y - 100 * u)
    c.set_source_rgb(0.25, 0.2, 0.15)
    c.set_line_width(max(0.7, 2 * u))
    c.stroke()
    poly(c, [(x - 2 * u, y - 96 * u), (x - 2 * u, y - 16 * u), (x - 40 * u, y - 16 * u)])
    c.set_source_rgb(*(sail[0] if lx < 0 else sail[1]))
    c.fill()
    poly(c, [(x + 2 * u, y - 90 * u), (x + 2 * u, y - 16 * u), (x + 32 * u, y - 16 * u)])
    c.set_source_rgb(*(sail[1] if lx < 0 else sail[0]))
    c.fill()


def gull(c, x, y, s, colour=(0.95, 0.95, 0.95)):
    """A gull in flight: two arcs."""
    c.move_to(x - s, y)
    c.curve_to(x - s * 0.6, y - s * 0.5, x - s * 0.2, y - s * 0.4, x, y)
    c.curve_to(x + s * 0.2, y - s * 0.4, x + s * 0.6, y - s * 0.5, x + s, y)
    c.set_source_rgb(*colour)
    c.set_line_width(max(1.0, s * 0.18))
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.stroke()


def tower(c, x, y, s, body, roof, glow=0.0):
    """A slender wizard's tower with a pointed roof and a lit window."""
    u = s / 100.0
    poly(c, [(x - 9 * u, y), (x + 9 * u, y), (x + 7 * u, y - 80 * u), (x - 7 * u, y - 80 * u)])
    c.set_source_rgb(*body)
    c.fill()
    poly(c, [(x - 11 * u, y - 80 * u), (x, y - 108 * u), (x + 11 * u, y - 80 * u)])
    c.set_source_rgb(*roof)
    c.fill()
    window(c, x - 2 * u, y - 66 * u, 4 * u, 7 * u, glow)
    window(c, x - 2 * u, y - 40 * u, 4 * u, 7 * u, glow * 0.8)


def cottage(c, x, y, s, light, walls=((0.86, 0.80, 0.66), (0.56, 0.50, 0.44)),
            roof=((0.72, 0.26, 0.18), (0.42, 0.14, 0.12)), glow=0.0):
    """A small whitewashed cottage with a red roof, standing at (x, y), s wide."""
    lx = _side(light, x)
    u = s / 100.0
    w, h = 70 * u, 40 * u
    x0 = x - w / 2
    c.rectangle(x0, y - h, w, h)
    g = cairo.LinearGradient(x0, 0, x0 + w, 0)
    g.add_color_stop_rgb(0, *(walls[1] if lx > 0 else walls[0]))
    g.add_color_stop_rgb(1, *(walls[0] if lx > 0 else walls[1]))
    c.set_source(g)
    c.fill()
    poly(c, [(x0 - 6 * u, y - h), (x0 + w * 0.25, y - h - 34 * u), (x0 + w * 0.75, y - h - 34 * u),
             (x0 + w + 6 * u, y - h)])
    c.set_source_rgb(*roof[0])
    c.fill()
    poly(c, [(x0 - 6 * u, y - h), (x0 + w * 0.25, y - h - 34 * u), (x0 + w * 0.5, y - h)])
    c.set_source_rgb(*(roof[1] if lx > 0 else roof[0]))
    c.fill()
    window(c, x0 + 12 * u, y - h + 12 * u, 10 * u, 10 * u, glow)
    window(c, x0 + w - 22 * u, y - h + 12 * u, 10 * u, 10 * u, glow)
    c.rectangle(x - 6 * u, y - 24 * u, 12 * u, 24 * u)
    c.set_source_rgb(0.32, 0.20, 0.12)
    c.fill()


def campfire(c, x, y, s):
    """A small campfire: crossed logs and a flame, s high."""
    u = s / 100.0
    for a in (-0.35, 0.35):
        c.save()
        c.translate(x, y)
        c.rotate(a)
        c.rectangle(-40 * u, -6 * u, 80 * u, 12 * u)
        c.set_source_rgb(0.22, 0.12, 0.06)
        c.fill()
        c.restore()
    for k, (col, w, h) in enumerate((((1.0, 0.35, 0.05), 30, 90), ((1.0, 0.70, 0.15), 20, 65),
                                     ((1.0, 0.95, 0.70), 10, 38))):
        c.move_to(x - w * u, y - 4 * u)
        c.curve_to(x - w * u, y - h * 0.5 * u, x - w * 0.2 * u, y - h * 0.7 * u, x, y - h * u)
        c.curve_to(x + w * 0.2 * u, y - h * 0.7 * u, x + w * u, y - h * 0.5 * u, x + w * u, y - 4 * u)
        c.close_path()
        c.set_source_rgba(*col, 0.95)
        c.fill()
