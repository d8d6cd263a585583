"""Effect sprites: glows, stars and twinkles. Those the game tints are white or near-white; the
glitter and the tile sparks, drawn additively by the dozen at one spot and never tinted, carry
their own warm colour with a blue kept low, so where fifty of them pile up they add up to gold
rather than to a white ball."""
import math

import cairo
import numpy as np

from lib import radial_glow, flare, render, save_png, strip

W = (1.0, 1.0, 1.0)


def glint(size, core, ray, core_alpha, ray_alpha, core_r, ray_len, ray_w, halo_alpha=0.08,
          halo_r=4.0, rot=0.0, diag=0.5):
    """A star of light as an RGBA array: a small tinted core, four tapered rays (and four shorter
    ones between them, `diag` as bright) and a faint halo. The alpha never reaches 1, and the
    colour is kept, not whitened, toward the middle."""
    c = (size - 1) / 2
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float64)
    dx, dy = xx - c, yy - c
    ca, sa = math.cos(rot), math.sin(rot)
    u, v = dx * ca + dy * sa, -dx * sa + dy * ca

    def rays(along, across, length, width):
        along = np.abs(along)
        t = np.clip(1 - along / length, 0, 1)
        w = width * t + 0.25
        return np.exp(-(across / w) ** 2) * t

    straight = np.maximum(rays(u, v, ray_len, ray_w), rays(v, u, ray_len, ray_w))
    d1, d2 = (u + v) / math.sqrt(2), (u - v) / math.sqrt(2)
    between = np.maximum(rays(d1, d2, ray_len * 0.5, ray_w * 0.8),
                         rays(d2, d1, ray_len * 0.5, ray_w * 0.8)) * diag
    r = np.hypot(dx, dy)
    a_core = core_alpha * np.exp(-(r / core_r) ** 2)
    a_ray = ray_alpha * np.maximum(straight, between)
    a_halo = halo_alpha * np.exp(-(r / halo_r) ** 2)
    alpha = 1 - (1 - a_core) * (1 - a_ray) * (1 - a_halo)
    light = (np.array(core) * a_core[..., None] + np.array(ray) * (a_ray + a_halo)[..., None])
    col = light / np.maximum(a_core + a_ray + a_halo, 1e-9)[..., None]
    out = np.dstack([np.clip(col, 0, 1) * 255, alpha * 255])
    return np.clip(np.rint(out), 0, 255).astype(np.uint8)


def spark1(c):
    """A small warm core in a faint halo: the light fragments of a removed piece, six at a time,
    each shedding trail sparks of the same picture, all drawn additively. The core stays well
    below full alpha and a little warm, so where they pile up they stay light, not hard white."""
    g = cairo.RadialGradient(32, 32, 0, 32, 32, 31)
    for t, col, a in ((0, (1.0, 0.94, 0.80), 0.62), (0.06, (1.0, 0.95, 0.84), 0.52),
                      (0.14, (1.0, 0.97, 0.90), 0.2), (0.28, W, 0.045), (0.5, W, 0.01), (1, W, 0)):
        g.add_color_stop_rgba(t, *col, a)
    c.set_source(g)
    c.arc(32, 32, 31, 0, 2 * math.pi)
    c.fill()


def spark2(c):
    flare(c, 16, 16, 15, W, 1.0, rays=4, width=0.16)


def spark3(c):
    radial_glow(c, 16, 16, 15, W, 0.9)


def spark4(c):
    flare(c, 32, 32, 31, W, 1.0, rays=6, width=0.1)
    flare(c, 32, 32, 18, W, 0.7, rays=6, rot=math.pi / 6, width=0.12)


def spark5(c):
    flare(c, 8, 8, 7.5, W, 1.0, rays=4, width=0.2)


def spark6(i, t):
    """A twinkling star that pulses and turns: the sparks of a breaking tile (thirty at a time
    from one cell), the hammer's and the level intro's; warm like the tile's gold."""
    p = 0.55 + 0.45 * math.sin(t * 2 * math.pi)
    return glint(20, (1.0, 0.94, 0.66), (1.0, 0.86, 0.46), 0.75 * (0.6 + 0.4 * p), 0.95,
                 1.1 + 0.5 * p, 9.5 * p + 0.5, 1.2, halo_alpha=0.06, halo_r=3.0,
                 rot=t * math.pi / 2, diag=0.0)


def spark7():
    """The glitter of a cleared cell: fifty to sixty drawn additively from its middle, so it is a
    gold star whose core is tinted too, at a peak alpha well below 1."""
    return glint(24, (1.0, 0.90, 0.42), (1.0, 0.80, 0.20), 0.55, 0.9, 1.4, 11.5, 1.0)


def spark8(c, i, t):
    p = 0.5 + 0.5 * math.sin(t * 2 * math.pi)
    flare(c, 4, 4, 2.5 + 1.5 * p, (1, 0.95, 0.8), 0.6 + 0.4 * p, rays=4, rot=t * math.pi)


def spark9(c, i, t):
    p = 0.7 + 0.3 * math.sin(t * 2 * math.pi)
    radial_glow(c, 8, 8, 7.8 * p, W, 1.0, stops=((0, 1), (0.3, 0.75), (1, 0)))


def _strip(w, h, count, cell):
    """Cells made as arrays, laid out in one row."""
    return np.concatenate([cell(i, i / count) for i in range(count)], axis=1)


def generate():
    save_png("images/spark1.png", render(64, 64, spark1))
    save_png("images/spark2.png", render(32, 32, spark2))
    save_png("images/spark3.png", render(32, 32, spark3))
    save_png("images/spark4.png", render(64, 64, spark4))
    save_png("images/spark5.png", render(16, 16, spark5))
    save_png("images/spark6.png", _strip(20, 20, 32, spark6))
    save_png("images/spark7.png", spark7())
    save_png("images/spark8.png", strip(8, 8, 32, spark8))
    save_png("images/spark9.png", strip(16, 16, 32, spark9))
