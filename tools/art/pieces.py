"""Special pieces and overlays: boulder, launcher, rocket, click items, bomb, laser flower, golden
glow, chains and the loose chain link, and the bacteria."""
import math

import cairo
import numpy as np

from lib import (poly, rounded_rect, radial_glow, flare, render, save_png, strip, star, blur,
                 paint_array)

STEEL = ((0.22, 0.24, 0.28), (0.62, 0.65, 0.70), (0.95, 0.97, 1.0))


# ---------------------------------------------------------------- boulder

def boulder(c, i, t):
    """A rough rock rolling: its surface spots slide across the sphere over the loop."""
    cx = cy = 16
    r = 14.2
    rnd = np.random.default_rng(7)
    # lumpy silhouette, fixed
    pts = []
    for k in range(18):
        a = k * 2 * math.pi / 18
        rr = r * (0.9 + 0.1 * math.sin(a * 3 + 1) + 0.04 * math.cos(a * 7))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    poly(c, pts)
    g = cairo.RadialGradient(cx - 5, cy - 6, 1, cx, cy, r * 1.1)
    g.add_color_stop_rgb(0, 0.72, 0.64, 0.54)
    g.add_color_stop_rgb(0.55, 0.46, 0.40, 0.34)
    g.add_color_stop_rgb(1, 0.20, 0.17, 0.15)
    c.set_source(g)
    c.fill_preserve()
    c.save()
    c.clip()
    spots = rnd.uniform(0, 1, (26, 3))
    for lon0, lat, sz in spots:
        lon = (lon0 + t) * 2 * math.pi
        if math.cos(lon) <= 0.05:
            continue
        la = (lat - 0.5) * 2.6
        x = cx + r * math.sin(lon) * math.cos(la)
        y = cy + r * math.sin(la)
        fs = math.cos(lon)  # foreshortening near the limb
        rx, ry = (1.2 + sz * 2.4) * fs, (1.2 + sz * 2.4)
        c.save()
        c.translate(x, y)
        c.scale(max(rx, 0.2), ry)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        c.set_source_rgba(0.16, 0.13, 0.11, 0.55)
        c.fill()
        c.save()
        c.translate(x - 0.6, y - 0.7)
        c.scale(max(rx, 0.2) * 0.6, ry * 0.6)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        c.set_source_rgba(0.85, 0.78, 0.68, 0.25)
        c.fill()
    c.restore()
    poly(c, pts)
    c.set_source_rgba(0.1, 0.08, 0.06, 0.9)
    c.set_line_width(1.2)
    c.stroke()


# ---------------------------------------------------------------- launcher and rocket

def launcher(c, i, t):
    cx = cy = 24
    pulse = 0.5 + 0.5 * math.sin(t * 2 * math.pi)
    radial_glow(c, cx, cy, 23, (1.0, 0.55, 0.15), 0.35 + 0.3 * pulse)
    # body: a bronze disc with a dark core
    c.arc(cx, cy, 15, 0, 2 * math.pi)
    g = cairo.RadialGradient(cx - 5, cy - 6, 1, cx, cy, 16)
    g.add_color_stop_rgb(0, 1.0, 0.86, 0.5)
    g.add_color_stop_rgb(0.6, 0.78, 0.45, 0.12)
    g.add_color_stop_rgb(1, 0.35, 0.16, 0.02)
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgb(0.2, 0.08, 0.0)
    c.set_line_width(1.2)
    c.stroke()
    # arrows pointing left and right
    for sgn in (-1, 1):
        off = 2.0 * math.sin(t * 2 * math.pi) * sgn
        tip = cx + sgn * 22 + off
        poly(c, [(tip, cy), (cx + sgn * 11 + off, cy - 9), (cx + sgn * 11 + off, cy - 4),
                 (cx + sgn * 4, cy - 4), (cx + sgn * 4, cy + 4), (cx + sgn * 11 + off, cy + 4),
                 (cx + sgn * 11 + off, cy + 9)])
        c.set_source_rgb(0.3, 0.05, 0.0)
        c.set_line_width(2)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.stroke_preserve()
        g = cairo.LinearGradient(0, cy - 9, 0, cy + 9)
        g.add_color_stop_rgb(0, 1.0, 0.95, 0.6)
        g.add_color_stop_rgb(0.5, 1.0, 0.62, 0.1)
        g.add_color_stop_rgb(1, 0.85, 0.25, 0.0)
        c.set_source(g)
        c.fill()
    radial_glow(c, cx, cy, 6, (1, 1, 0.8), 0.6 + 0.4 * pulse)


def rocket(c, i, t):
    """A rocket pointing left with its exhaust flickering on the right."""
    cy = 24
    rnd = np.random.default_rng(100 + i)
    flick = rnd.uniform(0.75, 1.15)
    # exhaust flame
    for k, (col, ln, wd) in enumerate((((1.0, 0.35, 0.05), 20, 7), ((1.0, 0.75, 0.2), 14, 4.5),
                                       ((1.0, 1.0, 0.85), 8, 2.5))):
        L = ln * flick
        c.move_to(33, cy - wd)
        c.curve_to(33 + L * 0.5, cy - wd, 33 + L * 0.8, cy - wd * 0.3, 33 + L, cy)
        c.curve_to(33 + L * 0.8, cy + wd * 0.3, 33 + L * 0.5, cy + wd, 33, cy + wd)
        c.close_path()
        c.set_source_rgba(*col, 0.9)
        c.fill()
    # fins
    for sgn in (-1, 1):
        poly(c, [(25, cy + sgn * 5), (34, cy + sgn * 13), (36, cy + sgn * 13), (34, cy + sgn * 5)])
        c.set_source_rgb(0.75, 0.12, 0.1)
        c.fill_preserve()
        c.set_source_rgb(0.3, 0.02, 0.02)
        c.set_line_width(1)
        c.stroke()
    # body
    c.move_to(5, cy)
    c.curve_to(9, cy - 7, 16, cy - 7.5, 34, cy - 6)
    c.line_to(34, cy + 6)
    c.curve_to(16, cy + 7.5, 9, cy + 7, 5, cy)
    c.close_path()
    g = cairo.LinearGradient(0, cy - 7, 0, cy + 7)
    g.add_color_stop_rgb(0, 1, 1, 1)
    g.add_color_stop_rgb(0.4, 0.82, 0.84, 0.9)
    g.add_color_stop_rgb(1, 0.35, 0.38, 0.48)
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgb(0.15, 0.15, 0.22)
    c.set_line_width(1.2)
    c.stroke()
    # red nose and band
    c.save()
    c.move_to(5, cy); c.curve_to(9, cy - 7, 16, cy - 7.5, 34, cy - 6); c.line_to(34, cy + 6)
    c.curve_to(16, cy + 7.5, 9, cy + 7, 5, cy); c.close_path()
    c.clip()
    c.rectangle(0, 0, 12, 48)
    c.set_source_rgba(0.85, 0.1, 0.08, 0.9)
    c.fill()
    c.rectangle(27, 0, 3, 48)
    c.set_source_rgba(0.85, 0.1, 0.08, 0.9)
    c.fill()
    c.restore()
    # porthole
    c.arc(19, cy, 3, 0, 2 * math.pi)
    c.set_source_rgb(0.2, 0.45, 0.9)
    c.fill_preserve()
    c.set_source_rgb(0.1, 0.1, 0.2)
    c.set_line_width(1)
    c.stroke()
    c.arc(18.2, cy - 0.9, 1, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.9)
    c.fill()


# ---------------------------------------------------------------- click items

def coin(c):
    cx = cy = 24
    c.arc(cx, cy + 1.5, 19, 0, 2 * math.pi)
    c.set_source_rgba(0, 0, 0, 0.35)
    c.fill()
    c.arc(cx, cy, 19, 0, 2 * math.pi)
    g = cairo.RadialGradient(cx - 6, cy - 7, 2, cx, cy, 20)
    g.add_color_stop_rgb(0, 1, 0.96, 0.7)
    g.add_color_stop_rgb(0.6, 0.95, 0.7, 0.15)
    g.add_color_stop_rgb(1, 0.55, 0.32, 0.02)
    c.set_source(g)
    c.fill()
    c.arc(cx, cy, 14.5, 0, 2 * math.pi)
    c.set_source_rgba(0.5, 0.3, 0.0, 0.7)
    c.set_line_width(1.5)
    c.stroke()
    star(c, cx, cy, 9, 4, 5)
    c.set_source_rgba(0.55, 0.33, 0.0, 0.85)
    c.fill()
    star(c, cx - 0.7, cy - 0.8, 8, 3.6, 5)
    c.set_source_rgba(1, 0.9, 0.5, 0.9)
    c.fill()


def clover(c):
    cx, cy = 24, 22
    c.move_to(cx, cy + 4)
    c.curve_to(cx + 2, cy + 12, cx + 6, cy + 18, cx + 9, cy + 22)
    c.set_source_rgb(0.1, 0.4, 0.1)
    c.set_line_width(3)
    c.stroke()
    for k in range(4):
        a = k * math.pi / 2 + math.pi / 4
        c.save()
        c.translate(cx, cy)
        c.rotate(a)
        c.move_to(0, 0)
        c.curve_to(-11, -6, -9, -18, 0, -12)
        c.curve_to(9, -18, 11, -6, 0, 0)
        c.restore()
        g = cairo.RadialGradient(cx - 4, cy - 6, 1, cx, cy, 18)
        g.add_color_stop_rgb(0, 0.6, 1.0, 0.5)
        g.add_color_stop_rgb(1, 0.05, 0.5, 0.12)
        c.set_source(g)
        c.fill_preserve()
        c.set_source_rgb(0.02, 0.25, 0.05)
        c.set_line_width(1)
        c.stroke()


def crystal_ball(c):
    cx, cy = 24, 20
    poly(c, [(12, 44), (36, 44), (32, 36), (16, 36)])
    g = cairo.LinearGradient(0, 36, 0, 44)
    g.add_color_stop_rgb(0, 0.8, 0.55, 0.2)
    g.add_color_stop_rgb(1, 0.4, 0.22, 0.05)
    c.set_source(g)
    c.fill()
    c.arc(cx, cy, 16, 0, 2 * math.pi)
    g = cairo.RadialGradient(cx - 5, cy - 6, 1, cx, cy, 17)
    g.add_color_stop_rgb(0, 0.95, 0.9, 1)
    g.add_color_stop_rgb(0.5, 0.55, 0.4, 0.95)
    g.add_color_stop_rgb(1, 0.2, 0.08, 0.45)
    c.set_source(g)
    c.fill()
    flare(c, cx + 2, cy + 2, 10, (1, 0.9, 1), 0.8, rays=4, rot=0.3)
    c.arc(cx - 6, cy - 7, 4, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.6)
    c.fill()


# ---------------------------------------------------------------- bomb overlay

def pumpkin(c, i, t):
    """The bomb: a small pumpkin with a burning fuse, sitting at the gem's lower right."""
    cx, cy = 27, 31
    rnd = np.random.default_rng(300 + i)
    for k, dx in enumerate((-9, 9, -4.5, 4.5, 0)):
        c.save()
        c.translate(cx + dx, cy)
        c.scale(7.5 if dx else 8.5, 13)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        shade = 0.75 + 0.25 * (k / 4)
        g = cairo.RadialGradient(cx + dx - 3, cy - 5, 1, cx + dx, cy, 14)
        g.add_color_stop_rgb(0, 1.0 * shade, 0.72 * shade, 0.25 * shade)
        g.add_color_stop_rgb(0.7, 0.92 * shade, 0.42 * shade, 0.04)
        g.add_color_stop_rgb(1, 0.45, 0.16, 0.0)
        c.set_source(g)
        c.fill_preserve()
        c.set_source_rgba(0.3, 0.1, 0.0, 0.8)
        c.set_line_width(1)
        c.stroke()
    # carved face
    for sgn in (-1, 1):
        poly(c, [(cx + sgn * 3, cy - 5), (cx + sgn * 9, cy - 5), (cx + sgn * 6, cy - 10)])
        c.set_source_rgb(0.25, 0.06, 0.0)
        c.fill()
    c.move_to(cx - 9, cy + 2)
    c.curve_to(cx - 4, cy + 9, cx + 4, cy + 9, cx + 9, cy + 2)
    c.curve_to(cx + 4, cy + 5, cx - 4, cy + 5, cx - 9, cy + 2)
    c.set_source_rgb(0.25, 0.06, 0.0)
    c.fill()
    glow = 0.55 + 0.45 * rnd.uniform()
    for sgn in (-1, 1):
        radial_glow(c, cx + sgn * 6, cy - 6.5, 4, (1, 0.85, 0.2), 0.7 * glow)
    # stem and fuse
    c.move_to(cx, cy - 12)
    c.curve_to(cx + 1, cy - 17, cx + 5, cy - 20, cx + 9, cy - 21)
    c.set_source_rgb(0.2, 0.15, 0.1)
    c.set_line_width(2)
    c.stroke()
    c.rectangle(cx - 2, cy - 15, 4, 4)
    c.set_source_rgb(0.25, 0.4, 0.1)
    c.fill()
    sx, sy = cx + 9, cy - 21
    fl = 4 + 4 * rnd.uniform()
    radial_glow(c, sx, sy, fl + 3, (1, 0.6, 0.1), 0.9)
    flare(c, sx, sy, fl + 2, (1, 1, 0.7), 1.0, rays=4, rot=rnd.uniform(0, 1.5))


def laser_flower(c, i, t):
    """The laser mark, a glowing flower of light; drawn additively."""
    cx = cy = 32
    rot = t * 2 * math.pi / 6
    pulse = 0.75 + 0.25 * math.sin(t * 2 * math.pi)
    radial_glow(c, cx, cy, 30, (0.5, 0.8, 1.0), 0.5 * pulse)
    for k in range(6):
        a = rot + k * math.pi / 3
        c.save()
        c.translate(cx, cy)
        c.rotate(a)
        c.move_to(0, 0)
        c.curve_to(-9, -8, -7, -24, 0, -27 * pulse)
        c.curve_to(7, -24, 9, -8, 0, 0)
        g = cairo.LinearGradient(0, 0, 0, -27)
        g.add_color_stop_rgba(0, 1, 1, 1, 0.9)
        g.add_color_stop_rgba(0.5, 0.55, 0.85, 1.0, 0.6)
        g.add_color_stop_rgba(1, 0.3, 0.5, 1.0, 0.0)
        c.set_source(g)
        c.fill()
        c.restore()
    radial_glow(c, cx, cy, 9, (1, 1, 1), 1.0)


def golden(c):
    cx = cy = 32
    radial_glow(c, cx, cy, 31, (1.0, 0.8, 0.25), 0.9, stops=((0, 1), (0.4, 0.5), (1, 0)))
    for k in range(12):
        a = k * math.pi / 6
        c.save()
        c.translate(cx, cy)
        c.rotate(a)
        g = cairo.LinearGradient(0, 0, 30, 0)
        g.add_color_stop_rgba(0, 1, 0.95, 0.6, 0.8)
        g.add_color_stop_rgba(1, 1, 0.8, 0.2, 0)
        c.set_source(g)
        c.move_to(0, -2.5); c.line_to(30, 0); c.line_to(0, 2.5); c.close_path()
        c.fill()
        c.restore()


# ---------------------------------------------------------------- chains

def link(c, x, y, ang, length, width, pal, face, glint=0.0, weights=(3.6, 2.4, 0.9)):
    """One oval chain link centred at (x, y) along angle ang; face 0..1 = edge-on..face-on.
    weights: the widths of the dark outline, the metal and its highlight."""
    dark, base, light = pal
    c.save()
    c.translate(x, y)
    c.rotate(ang)
    wv = max(width * face, 1.2)
    for lw, col in zip(weights, ((0.05, 0.05, 0.07), base, light)):
        c.save()
        c.scale(length / 2, wv / 2)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        c.set_line_width(lw)
        c.set_source_rgba(*col, 0.95)
        c.stroke()
    if glint > 0:
        radial_glow(c, -length * 0.2, -wv * 0.3, 4, (1, 1, 1), glint)
    c.restore()


def chain_line(c, x0, y0, x1, y1, n, t, pal, phase=0.0):
    ang = math.atan2(y1 - y0, x1 - x0)
    for k in sorted(range(n), key=lambda k: k % 2 == 1):
        u = (k + 0.5) / n
        x, y = x0 + (x1 - x0) * u, y0 + (y1 - y0) * u
        face = 1.0 if k % 2 == 0 else 0.3
        gl = max(0.0, 1 - abs(((t + phase) % 1.0) * (n + 4) - 2 - k) / 1.5)
        link(c, x, y, ang, 15, 9, pal, face, 0.9 * gl)


def chain1(c, i, t):
    chain_line(c, 6, 6, 58, 58, 7, t, STEEL)
    padlock(c, 32, 34, t)


IRON = ((0.02, 0.02, 0.03), (0.40, 0.41, 0.47), (0.97, 0.98, 1.00))


def heavy_link(c, x, y, ang, length, width, face, glint):
    """One link of the double chain: a thick black outline, dark iron, and a bright polished
    edge on the side facing the light (upper left), so it reads on the bright frames of the
    tiles and on their dark plates alike."""
    dark, base, light = IRON
    c.save()
    c.translate(x, y)
    c.rotate(ang)
    wv = max(width * face, 1.4)

    def ellipse():
        c.save()
        c.scale(length / 2, wv / 2)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()

    for lw, col in ((3.3, dark), (2.2, base)):
        ellipse()
        c.set_line_width(lw)
        c.set_source_rgba(*col, 1.0)
        c.stroke()
    # the lit half of the ring of metal: the upper-left side in the picture, whatever the angle
    lit = math.atan2(-1, -1) - ang
    c.save()
    c.scale(length / 2, wv / 2)
    c.arc(0, 0, 1, lit - 1.2, lit + 1.2)
    c.restore()
    c.set_line_width(1.0)
    c.set_source_rgba(*light, 0.95)
    c.stroke()
    if glint > 0:
        radial_glow(c, -length * 0.2, -wv * 0.3, 4, (1, 1, 1), glint)
    c.restore()


def _chain2_shapes(c, t, shadow=False):
    cx = cy = 32
    ring_r = 11.5
    for k, (sx, sy) in enumerate(((8, 8), (56, 56), (56, 8), (8, 56))):
        # two links from the corner toward the ring, the inner one hooked into it
        ang = math.atan2(cy - sy, cx - sx)
        far = math.hypot(cx - sx, cy - sy) - ring_r + 3
        for n in range(2):
            u = (n + 0.5) / 2
            x, y = sx + math.cos(ang) * far * u, sy + math.sin(ang) * far * u
            face = 1.0 if (n + k) % 2 == 0 else 0.32
            if shadow:
                c.save()
                c.translate(x, y)
                c.rotate(ang)
                c.scale(13 / 2, max(9 * face, 1.4) / 2)
                c.arc(0, 0, 1, 0, 2 * math.pi)
                c.restore()
                c.set_line_width(4.0)
                c.set_source_rgba(0, 0, 0, 1)
                c.stroke()
                continue
            gl = max(0.0, 1 - abs(((t + k * 0.25) % 1.0) * 4 - n - 1) / 1.2)
            heavy_link(c, x, y, ang, 13, 9, face, 0.75 * gl)
    if shadow:
        c.arc(cx, cy, ring_r, 0, 2 * math.pi)
        c.set_line_width(4.4)
        c.set_source_rgba(0, 0, 0, 1)
        c.stroke()
        return
    # the ring: a black outline, dark iron, a polished upper-left arc and four studs where the
    # links hook in
    for lw, col in ((3.2, IRON[0]), (2.1, IRON[1])):
        c.arc(cx, cy, ring_r, 0, 2 * math.pi)
        c.set_line_width(lw)
        c.set_source_rgba(*col, 1.0)
        c.stroke()
    c.arc(cx, cy, ring_r - 0.2, math.pi * 0.9, math.pi * 1.6)
    c.set_line_width(1.0)
    c.set_source_rgba(*IRON[2], 0.95)
    c.stroke()
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        x, y = cx + ring_r * math.cos(a), cy + ring_r * math.sin(a)
        c.arc(x, y, 1.8, 0, 2 * math.pi)
        c.set_source_rgb(*IRON[0])
        c.fill()
        g = cairo.RadialGradient(x - 0.6, y - 0.6, 0, x, y, 1.5)
        g.add_color_stop_rgb(0, *IRON[2])
        g.add_color_stop_rgb(1, *IRON[1])
        c.arc(x, y, 1.2, 0, 2 * math.pi)
        c.set_source(g)
        c.fill()
    # a glint running round the ring
    a = t * 2 * math.pi
    radial_glow(c, cx + ring_r * math.cos(a), cy + ring_r * math.sin(a), 3.5, (1, 1, 1), 0.8)


def chain2(c, i, t):
    """The double chain: two blackened iron chains crossing, joined by a heavy ring round the
    gem's middle. The links, the ring and the gaps between them are open, so the gem's colour
    shows through. Black outlines, polished edges and a soft shadow under the iron make it read on
    the bright frames and the dark plates of the gold and silver tiles and on the empty one."""
    # the shadow falls on the tile round the gem; over the gem's middle, which light passes
    # through, it fades out
    shade = blur(render(64, 64, lambda s: _chain2_shapes(s, t, shadow=True)), 1.6)
    yy, xx = np.mgrid[0:64, 0:64]
    fade = np.clip((np.hypot(xx - 31.5, yy - 31.5) - 14) / 8, 0, 1)
    shade[..., 3] = (shade[..., 3].astype(np.float32) * 0.42 * fade).astype(np.uint8)
    paint_array(c, shade, 1.0, 1.5)
    _chain2_shapes(c, t)


def padlock(c, x, y, t):
    c.arc(x, y - 5, 5, math.pi, 2 * math.pi)
    c.set_source_rgb(0.1, 0.1, 0.12)
    c.set_line_width(3.6)
    c.stroke()
    c.arc(x, y - 5, 5, math.pi, 2 * math.pi)
    c.set_source_rgb(0.7, 0.72, 0.78)
    c.set_line_width(2)
    c.stroke()
    rounded_rect(c, x - 7, y - 5, 14, 11, 2)
    g = cairo.LinearGradient(0, y - 5, 0, y + 6)
    g.add_color_stop_rgb(0, 1.0, 0.88, 0.45)
    g.add_color_stop_rgb(1, 0.6, 0.38, 0.05)
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgb(0.25, 0.15, 0.0)
    c.set_line_width(1)
    c.stroke()
    c.arc(x, y - 1, 1.6, 0, 2 * math.pi)
    c.rectangle(x - 0.7, y - 1, 1.4, 4)
    c.set_source_rgb(0.2, 0.1, 0.0)
    c.fill()
    u = t % 1.0
    gl = max(0.0, 1 - abs(u - 0.6) / 0.08)
    if gl:
        flare(c, x - 4, y - 3, 6 * gl + 0.5, (1, 1, 0.9), gl, rays=4)


def maillon(c, i, t):
    """One loose chain link turning about its long axis."""
    a = t * 2 * math.pi
    face = abs(math.cos(a))
    link(c, 14, 10, 0, 22, 15, STEEL, max(face, 0.12), 0.6 * face)


# ---------------------------------------------------------------- bacteria

def blob_body(c, pts, cx, cy, r, cols, rim):
    """Fills a closed outline with a lit jelly body: a radial gradient from the upper left, a
    darker rim and a soft inner glow toward the lower right."""
    lightc, midc, darkc = cols
    poly(c, pts)
    g = cairo.RadialGradient(cx - r * 0.3, cy - r * 0.35, 1, cx, cy, r * 1.15)
    g.add_color_stop_rgb(0, *lightc)
    g.add_color_stop_rgb(0.55, *midc)
    g.add_color_stop_rgb(1, *darkc)
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgb(*rim)
    c.set_line_width(1.4)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke()


def eyes(c, cx, cy, t, angry):
    for dx in (-5, 5):
        c.arc(cx + dx, cy - 3, 3.4, 0, 2 * math.pi)
        c.set_source_rgb(1, 1, 1)
        c.fill()
        c.arc(cx + dx + 0.8 * math.sin(t * 2 * math.pi), cy - 2.4, 1.6, 0, 2 * math.pi)
        c.set_source_rgb(0.05, 0.05, 0.05)
        c.fill()
        if angry:
            # a heavy brow slanting down to the middle
            c.move_to(cx + dx * 1.7, cy - 8.5)
            c.line_to(cx + dx * 0.35, cy - 5.2)
            c.set_source_rgb(0.12, 0.0, 0.02)
            c.set_line_width(2.2)
            c.set_line_cap(cairo.LINE_CAP_ROUND)
            c.stroke()


def bacteria(c, i, t):
    """The plain bacteria: a round green slime blob that wobbles, smiling, with pale spots."""
    cx = cy = 24
    pts = []
    for k in range(28):
        a = k * 2 * math.pi / 28
        r = 16 + 2.0 * math.sin(3 * a + t * 2 * math.pi) + 1.0 * math.sin(5 * a - t * 4 * math.pi)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    radial_glow(c, cx + 1.5, cy + 3, 19, (0, 0, 0), 0.35, stops=((0, 1), (0.8, 0.5), (1, 0)))
    blob_body(c, pts, cx, cy, 17, ((0.82, 1.0, 0.62), (0.32, 0.80, 0.18), (0.08, 0.42, 0.06)),
              (0.04, 0.24, 0.02))
    # pale spots drifting in the jelly
    for k, (ox, oy, rr) in enumerate(((-9, 6, 2.4), (8, 8, 1.8), (-2, 11, 1.5), (11, -2, 1.3))):
        a = t * 2 * math.pi + k
        c.arc(cx + ox + math.cos(a), cy + oy + math.sin(a) * 0.6, rr, 0, 2 * math.pi)
        c.set_source_rgba(0.85, 1.0, 0.7, 0.55)
        c.fill()
    eyes(c, cx, cy, t, angry=False)
    c.arc(cx, cy + 3, 4, 0.2, math.pi - 0.2)
    c.set_source_rgb(0.04, 0.24, 0.02)
    c.set_line_width(1.4)
    c.stroke()
    c.arc(cx - 7, cy - 9, 2.6, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.7)
    c.fill()


def bacteria_red(c, i, t):
    """The red bacteria plays by other rules, so it looks it: a spiked, frowning blob with dark
    blotches. The spikes and the dark-on-light blotches tell it from the round green one also
    for a player who cannot tell red from green."""
    cx = cy = 24
    spin = t * 2 * math.pi / 10  # the crown of spikes turns one spike per loop
    pts = []
    n = 10
    for k in range(n * 4):
        a = spin + k * 2 * math.pi / (n * 4)
        phase = k % 4
        r = (20.5, 16.5, 13.8, 16.5)[phase] + 0.8 * math.sin(3 * a + t * 2 * math.pi)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    radial_glow(c, cx + 1.5, cy + 3, 21, (0, 0, 0), 0.35, stops=((0, 1), (0.8, 0.5), (1, 0)))
    blob_body(c, pts, cx, cy, 17, ((1.0, 0.62, 0.52), (0.80, 0.10, 0.10), (0.36, 0.0, 0.03)),
              (0.20, 0.0, 0.02))
    # dark blotches, clearly darker than the body around them
    for k, (ox, oy, rr) in enumerate(((-8, 7, 3.0), (8, 7, 2.5), (0, 11, 2.0), (10, -3, 1.8),
                                      (-11, -1, 1.7))):
        a = t * 2 * math.pi + k * 1.3
        c.arc(cx + ox + 0.6 * math.cos(a), cy + oy + 0.6 * math.sin(a), rr, 0, 2 * math.pi)
        c.set_source_rgba(0.22, 0.0, 0.04, 0.85)
        c.fill()
    eyes(c, cx, cy, t, angry=True)
    # a frown
    c.arc(cx, cy + 8.5, 4, math.pi + 0.35, 2 * math.pi - 0.35)
    c.set_source_rgb(0.12, 0.0, 0.02)
    c.set_line_width(1.6)
    c.stroke()
    c.arc(cx - 7, cy - 10, 2.2, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.65)
    c.fill()


def generate():
    save_png("images/tar.png", strip(32, 32, 64, boulder))
    save_png("images/launcher.png", strip(48, 48, 20, launcher))
    save_png("images/rocket.png", strip(48, 48, 20, rocket))
    save_png("images/new1.png", render(48, 48, coin))
    save_png("images/new2.png", render(48, 48, clover))
    save_png("images/new3.png", render(48, 48, crystal_ball))
    save_png("images/pumpkinx9.png", strip(54, 54, 10, pumpkin))
    save_png("images/flower_laser.png", strip(64, 64, 10, laser_flower))
    save_png("images/golden.png", render(64, 64, golden))
    save_png("images/chain1.png", strip(64, 64, 32, chain1))
    save_png("images/chain2.png", strip(64, 64, 32, chain2))
    save_png("images/maillon_28x20_15.png", strip(28, 20, 15, maillon))
    save_png("images/bacteria.png", strip(48, 48, 16, bacteria))
    save_png("images/bacteria_red.png", strip(48, 48, 16, bacteria_red))
