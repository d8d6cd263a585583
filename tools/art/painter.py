"""A small landscape painter: sky, sun and moon, lit clouds, terrain layers shaded by one light and
fading into haze with distance, grounded trees with shadows, water that mirrors the sky, and
weather (mist, rain, snow). The scene recipes in landscapes.py and scenery.py drive it.

A picture is built in a float canvas (sRGB values 0..1), back to front. Every random choice comes
from the Generator the scene hands in, so a picture is the same on every run."""
import math

import cairo
import numpy as np

import noise
from noise import smoothstep
from lib import surface, to_array  # noqa: F401 (used by the recipes through painter)


def col(c):
    return np.asarray(c, np.float32)


def lerp(a, b, t):
    t = np.asarray(t, np.float32)
    if t.ndim == 2 or (t.ndim == 1 and (np.ndim(a) == 1 or np.ndim(b) == 1)):
        t = t[..., None]
    return col(a) * (1 - t) + col(b) * t


def _box(a, r, axis):
    """Box filter of half-width r along an axis, edges held."""
    if r < 1:
        return a
    n = a.shape[axis]
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    c = np.cumsum(np.pad(a, pad, mode="edge"), axis=axis, dtype=np.float64)
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def box(a, r_rows, r_cols):
    """Box filter of half-widths r_rows down the columns and r_cols along the rows."""
    return _box(_box(a, r_cols, 1), r_rows, 0)


def gblur(arr, radius):
    """Gaussian-like blur (three box passes each way) of a float array (h, w) or (h, w, c)."""
    if radius <= 0:
        return arr
    # three boxes of width w give a variance of (w * w - 1) / 4
    r = max(1, int(round((math.sqrt(4 * radius * radius / 3 + 1) - 1) / 2)))
    out = np.asarray(arr, np.float32)
    for _ in range(3):
        out = _box(_box(out, r, 0), r, 1)
    return out


def blur1(v, radius):
    """Gaussian blur of a 1D profile."""
    if radius <= 0:
        return v
    k = np.arange(-int(3 * radius), int(3 * radius) + 1)
    g = np.exp(-0.5 * (k / radius) ** 2)
    g /= g.sum()
    pad = np.pad(v, len(k) // 2, mode="edge")
    return np.convolve(pad, g, mode="valid")


class Light:
    """The scene's one light: where it sits on the screen (it may lie outside), its colour, the
    colour of the shade it leaves, and how high it stands (0 on the horizon, 1 overhead)."""

    def __init__(self, x, y, colour, shade, elevation, strength=1.0):
        self.x, self.y = x, y
        self.colour, self.shade = col(colour), col(shade)
        self.elevation = elevation
        self.strength = strength

    def side(self, xs):
        """Horizontal direction toward the light for each column: -1 left .. +1 right."""
        return np.clip((self.x - xs) / 260.0, -1, 1).astype(np.float32)


class Canvas:
    def __init__(self, w=800, h=600):
        self.w, self.h = w, h
        self.rgb = np.zeros((h, w, 3), np.float32)
        self.ys = np.arange(h, dtype=np.float32)[:, None]
        self.xs = np.arange(w, dtype=np.float32)[None, :]

    def put(self, colour, alpha):
        a = np.clip(np.asarray(alpha, np.float32), 0, 1)
        if a.ndim == 2:
            a = a[..., None]
        self.rgb = self.rgb * (1 - a) + np.asarray(colour, np.float32) * a

    def add(self, colour, amount):
        a = np.asarray(amount, np.float32)
        if a.ndim == 2:
            a = a[..., None]
        self.rgb = self.rgb + np.asarray(colour, np.float32) * a

    def put_rgba(self, rgba):
        """Composites a float RGBA layer (straight alpha)."""
        self.put(rgba[..., :3], rgba[..., 3])

    def result(self):
        return np.clip(np.rint(self.rgb * 255), 0, 255).astype(np.uint8)


# ---------------------------------------------------------------- sky

def sky(cv, stops, horizon):
    """A vertical gradient: stops are (t, colour) with t 0 at the top and 1 at the horizon."""
    t = np.clip(cv.ys / max(horizon, 1), 0, 1.2)[:, 0]
    ts = [s[0] for s in stops]
    out = np.empty((cv.h, 3), np.float32)
    for k in range(3):
        out[:, k] = np.interp(t, ts, [s[1][k] for s in stops])
    cv.rgb[:] = out[:, None, :]


def sun_glow(cv, light, radius, amount, colour=None):
    """Light scattered round the sun: a broad warm glow that brightens the sky toward it."""
    d = np.hypot(cv.xs - light.x, (cv.ys - light.y) * 1.15)
    g = np.exp(-d / radius) * amount
    cv.add(light.colour if colour is None else col(colour), g)


def sun_disc(cv, x, y, r, colour=(1.0, 0.98, 0.9), halo=0.9):
    d = np.hypot(cv.xs - x, cv.ys - y)
    cv.put(colour, smoothstep(r + 1, r - 1, d))
    cv.add(colour, 0.35 * np.exp(-np.maximum(d - r, 0) / (r * halo)))


def moon(cv, rnd, x, y, r, phase=0.0, colour=(0.97, 0.96, 0.88), glow=0.35):
    """A moon with its maria; phase > 0 cuts a crescent by a second disc toward the upper right."""
    d = np.hypot(cv.xs - x, cv.ys - y)
    cv.add(col(colour) * 0.55, glow * np.exp(-np.maximum(d - r, 0) / (r * 2.2)))
    disc = smoothstep(r + 1, r - 1, d)
    if phase > 0:
        d2 = np.hypot(cv.xs - (x + r * 0.62 * phase * 1.4), cv.ys - (y - r * 0.35 * phase))
        disc = disc * smoothstep(r * 0.92 - 1, r * 0.92 + 1, d2)
    maria = noise.fbm2(rnd, cv.h, cv.w, r * 0.7, octaves=4)
    shade = 0.86 + 0.14 * smoothstep(0.35, 0.65, maria)
    limb = 1 - 0.25 * (d / r) ** 4
    cv.put(col(colour) * (shade * limb)[..., None], disc)


def stars(cv, rnd, count, top, bottom, brightness=1.0, colour=(1.0, 1.0, 0.94)):
    """Points of light, fewer and dimmer toward the horizon; the brightest with a small cross."""
    s, c = surface(cv.w, cv.h)
    for _ in range(count):
        x = rnd.uniform(0, cv.w)
        y = top + (bottom - top) * rnd.uniform(0, 1) ** 1.6
        b = rnd.uniform(0.25, 1.0) ** 2 * brightness * (1 - 0.7 * (y - top) / max(bottom - top, 1))
        r = 0.5 + 1.1 * b
        c.arc(x, y, r, 0, 2 * math.pi)
        c.set_source_rgba(*colour, min(1.0, 0.35 + b))
        c.fill()
        if b > 0.6:
            for dx, dy in ((1, 0), (0, 1)):
                g = cairo.LinearGradient(x - dx * 6, y - dy * 6, x + dx * 6, y + dy * 6)
                g.add_color_stop_rgba(0, *colour, 0)
                g.add_color_stop_rgba(0.5, *colour, 0.6 * b)
                g.add_color_stop_rgba(1, *colour, 0)
                c.set_source(g)
                c.rectangle(x - 6 * dx - 0.5 * dy, y - 6 * dy - 0.5 * dx, 12 * dx + dy, 12 * dy + dx)
                c.fill()
    cv.put_rgba(to_array(s).astype(np.float32) / 255)


def milky_way(cv, rnd, x0, y0, x1, y1, width, amount=0.22):
    """A band of faint light and dust across the night sky."""
    dx, dy = x1 - x0, y1 - y0
    ln = math.hypot(dx, dy)
    dist = np.abs((cv.xs - x0) * dy - (cv.ys - y0) * dx) / ln
    band = np.exp(-(dist / width) ** 2)
    cloud = noise.fbm2(rnd, cv.h, cv.w, 60, octaves=6)
    dust = smoothstep(0.5, 0.72, noise.fbm2(rnd, cv.h, cv.w, 24, octaves=5, aspect=2.5))
    glow = band * amount * (0.5 + 0.8 * smoothstep(0.3, 0.8, cloud)) * (1 - 0.8 * dust)
    cv.add((0.80, 0.80, 1.0), glow)
    stars(cv, rnd, int(600 * amount), 0, cv.h * 0.55, 0.5)


# ---------------------------------------------------------------- clouds

def _shift(a, dy, dx):
    """The array moved by (dy, dx) pixels, its edge rows and columns held where it moved away
    (a roll would wrap the bottom of the sky round onto its top)."""
    h, w = a.shape
    ys = np.clip(np.arange(h) - dy, 0, h - 1)
    xs = np.clip(np.arange(w) - dx, 0, w - 1)
    return a[ys][:, xs]


def _shade_clouds(cv, dens, light, lit_col, shade_col, alpha, offset=7.0, rim=0.5):
    """Lights a cloud density field from the light's direction: the side facing the light is
    bright, the far side and the base take the shade colour; thin edges near the sun glow."""
    vx, vy = light.x - cv.w / 2, light.y - cv.h * 0.3
    n = math.hypot(vx, vy) or 1
    ox, oy = int(round(vx / n * offset)), int(round(vy / n * offset))
    ahead = _shift(dens, -oy, -ox)
    lit = np.clip(0.55 + 2.6 * (dens - ahead), 0, 1)
    # the tops catch the light even when the sun is low; the bases sit in the cloud's own shade
    up = _shift(dens, 8, 0)
    lit = np.clip(lit + 1.8 * (dens - up), 0, 1)
    a = smoothstep(0.02, 0.35, dens) * alpha
    colour = lerp(shade_col, lit_col, lit)
    # silver lining: thin cloud toward the light glows
    d = np.hypot(cv.xs - light.x, cv.ys - light.y)
    edge = (1 - smoothstep(0.05, 0.3, dens)) * a * np.exp(-d / 220) * rim
    cv.put(colour, a)
    cv.add(light.colour, edge)


def cumulus(cv, rnd, light, clouds, lit_col, shade_col, alpha=1.0, detail=1.0, billows=None):
    """Heaped clouds with flat bases. clouds: (x, base_y, width, height) each. Every cloud is a
    heap of soft puffs with edges frayed by noise; its top and its side toward the light are
    lit, its base sits in its own shade. With `billows` each puff is rounded as in cloud_heaps()
    instead of the puffs meeting in creases."""
    fray = noise.fbm2(rnd, cv.h, cv.w, 18, octaves=5)
    heaps = []
    for x, base, width, height in clouds:
        puffs = []
        count = int(7 + width / 16)
        for k in range(count):
            u = (k + rnd.uniform(-0.3, 0.3)) / count - 0.5
            r = height * rnd.uniform(0.45, 0.75) * (1 - abs(u) * 1.1) + height * 0.12
            puffs.append((x + u * width, base - r * rnd.uniform(0.35, 0.85), r))
        heaps.append((base, height, True, puffs))
    if billows is not None:
        _billowed_heaps(cv, fray, light, heaps, lit_col, shade_col, alpha, detail, billows, False)
        return
    dens = np.zeros((cv.h, cv.w), np.float32)
    height_t = np.zeros((cv.h, cv.w), np.float32)
    for base, height, _, puffs in heaps:
        one = np.zeros((cv.h, cv.w), np.float32)
        for px, py, r in puffs:
            dd = np.hypot((cv.xs - px) / 1.2, cv.ys - py) / max(r, 1)
            one = np.maximum(one, np.exp(-dd * dd * 2.2))
        one = one * smoothstep(base + 3, base - 8, cv.ys)
        t = np.clip((base - cv.ys) / max(height, 1), 0, 1) * np.ones((1, cv.w), np.float32)
        height_t = np.where(one > dens, t, height_t)
        dens = np.maximum(dens, one)
    vx, vy = light.x - cv.w / 2, light.y - cv.h * 0.3
    n = math.hypot(vx, vy) or 1
    ox, oy = int(round(vx / n * 9)), int(round(vy / n * 9))
    ahead = _shift(gblur(dens, 3), -oy, -ox)
    side = np.clip((gblur(dens, 3) - ahead) * 3.0, -0.5, 0.5)
    t = np.clip(0.18 + 0.85 * height_t ** 0.8 + side + (fray - 0.5) * 0.25, 0, 1)
    _put_cloud(cv, light, dens, fray, lerp(shade_col, lit_col, t), alpha, detail)


# where the puffs of billowed clouds are lit from: right, up and toward the viewer
BILLOW_LIGHT = (0.55, -0.45, 0.70)


def cloud_heaps(cv, rnd, light, heaps, lit_col, shade_col, alpha=1.0, detail=1.0, billows=0.5):
    """Clouds laid out by hand, for a picture whose texts need the sky clear in given places.
    heaps: (base_y, height, flat, puffs) each, puffs (x, y, r) or (x, y, r, stretch) with the
    stretch sideways 1.2 unless given. The puffs of a heap, fewer and further apart than those
    cumulus() heaps at random, merge softly (no notches between them), each rounded like a ball
    lit from the upper right (`billows`, how much); a flat heap ends in a soft level base at
    base_y, the others keep the round bottoms of their lowest puffs. The heap's shade deepens
    toward base_y over `height` pixels, and the edges fray with noise as in cumulus()."""
    fray = noise.fbm2(rnd, cv.h, cv.w, 18, octaves=5)
    _billowed_heaps(cv, fray, light, heaps, lit_col, shade_col, alpha, detail, billows, True)


def _billowed_heaps(cv, fray, light, heaps, lit_col, shade_col, alpha, detail, billows, soft):
    """Heaps of ball-lit puffs; `soft` merges a heap's puffs as overlapping veils rather than
    taking the densest one, so that puffs set apart do not leave notches between them."""
    dens = np.zeros((cv.h, cv.w), np.float32)
    height_t = np.zeros((cv.h, cv.w), np.float32)
    lit_sum = np.zeros((cv.h, cv.w), np.float32)
    weights = np.full((cv.h, cv.w), 1e-6, np.float32)
    lx, ly, lz = BILLOW_LIGHT
    for base, height, flat, puffs in heaps:
        one = np.zeros((cv.h, cv.w), np.float32)
        for puff in puffs:
            px, py, r = puff[:3]
            stretch = puff[3] if len(puff) > 3 else 1.2
            dd = np.hypot((cv.xs - px) / stretch, cv.ys - py) / max(r, 1)
            g = np.exp(-dd * dd * 2.2)
            one = one + g - one * g if soft else np.maximum(one, g)
            # the ball's surface facing the light; its own weight wins near its middle
            nx, ny = (cv.xs - px) / (stretch * r * 0.8), (cv.ys - py) / (r * 0.8)
            nz = np.sqrt(np.clip(1 - nx * nx - ny * ny, 0, 1))
            w = g ** 3
            lit_sum += w * np.clip(nx * lx + ny * ly + nz * lz, -1, 1)
            weights += w
        if flat:
            one = one * smoothstep(base + 3, base - 8, cv.ys)
        t = np.clip((base - cv.ys) / max(height, 1), 0, 1) * np.ones((1, cv.w), np.float32)
        height_t = np.where(one > dens, t, height_t)
        dens = np.maximum(dens, one)
    facing = lit_sum / weights - 0.3
    t = np.clip(0.35 + 0.4 * height_t ** 0.8 + billows * facing + (fray - 0.5) * 0.25, 0, 1)
    _put_cloud(cv, light, dens, fray, lerp(shade_col, lit_col, t), alpha, detail)


def _put_cloud(cv, light, dens, fray, colour, alpha, detail):
    """Lays a cloud's colours where its density, frayed by noise, reaches; thin fringes toward
    the light glow."""
    edge = dens + (fray - 0.5) * 0.45 * detail
    a = smoothstep(0.22, 0.42, edge) * alpha
    d = np.hypot(cv.xs - light.x, cv.ys - light.y)
    rim = (1 - smoothstep(0.3, 0.6, edge)) * a * (0.25 + 0.75 * np.exp(-d / 300)) * 0.35
    cv.put(colour, a)
    cv.add(light.colour, rim)


def cloud_deck(cv, rnd, light, top, bottom, cover, lit_col, shade_col, alpha=1.0, period=150,
               aspect=3.0, octaves=6):
    """Layered cloud (streaks, decks, overcast): fractal noise stretched sideways, kept in a band
    and thinned toward its edges. cover 0..1."""
    n = noise.fbm2(rnd, cv.h, cv.w, period, octaves=octaves, aspect=aspect)
    band = smoothstep(top - 30, top + 30, cv.ys) * smoothstep(bottom + 30, bottom - 30, cv.ys)
    dens = np.clip((n - (1 - cover) * 0.75 - 0.12) * 2.4, 0, 1) * band
    _shade_clouds(cv, dens, light, lit_col, shade_col, alpha, offset=5, rim=0.35)


# ---------------------------------------------------------------- terrain

def ridge(rnd, w, base, amp, kind="hills", period=300.0):
    """The top line of a terrain layer, one y per column (w + 1 values)."""
    n = w + 1
    if kind == "dunes":
        v = noise.fbm1(rnd, n, period, octaves=3)
        return base - amp * (v - 0.5) * 2
    v = noise.fbm1(rnd, n, period, octaves=6, gain=0.42)
    return base - amp * (v - 0.5) * 2


class Layer:
    """One band of terrain from its ridge line down, painted into its own RGBA array so that its
    trees and buildings take the same haze as its ground."""

    def __init__(self, cv, ys, depth):
        self.cv, self.ys, self.depth = cv, np.asarray(ys, np.float32), depth
        w, h = cv.w, cv.h
        top = self.ys[:w][None, :]
        self.below = cv.ys - top                    # pixels below the ridge, per pixel
        self.mask = np.clip(self.below + 0.5, 0, 1)  # antialiased coverage
        self.rgb = np.zeros((h, w, 3), np.float32)
        self.alpha = self.mask.copy()
        self.slope = np.gradient(blur1(self.ys, 6))[:w].astype(np.float32)  # dy/dx of the crest

    def facing(self, light, falloff=60.0, gullies=None, gully_amount=0.0, gain=2.2):
        """How much each pixel faces the light, -1..1: the crest's slope carried down the flank,
        plus the ridges and gullies of a noise field."""
        side = light.side(self.cv.xs)
        carry = np.exp(-np.maximum(self.below, 0) / falloff)
        nx = np.clip(self.slope[None, :] * gain, -1, 1) * carry
        if gullies is not None:
            nx = nx + gully_amount * np.gradient(gullies, axis=1) * 60
        return np.clip(nx * side, -1, 1)

    def relief(self, light, rnd, period=120.0, amount=0.5, aspect=2.5):
        """Rolling ground: how much each pixel of a noise relief faces the light, -1..1. The
        relief is stretched sideways as ground seen at a low angle is."""
        h = noise.fbm2(rnd, self.cv.h, self.cv.w, period, octaves=4, aspect=aspect)
        gy, gx = np.gradient(h)
        side = light.side(self.cv.xs)
        return np.clip((gx * side * -1 + gy * 0.8) * period * amount, -1, 1)

    def paint_ground(self, light, lit, shade, top=None, top_depth=20.0, mottle=None,
                     mottle_amount=0.0, facing=None, face_amount=0.5, crest=0.25, grain=None,
                     grain_amount=0.0):
        """Ground colour from the light: lit colour on faces toward it, the shade colour away,
        a rim of light on the crest and optional colour patches and fine texture."""
        f = self.facing(light) if facing is None else facing
        t = 0.5 + face_amount * f
        t = t + crest * np.exp(-np.maximum(self.below, 0) / 6.0)
        if mottle is not None:
            t = t + mottle_amount * (mottle - 0.5) * 2
        if grain is not None:
            t = t + grain_amount * (grain - 0.5) * 2
        t = np.clip(t, 0, 1.2)
        self.rgb = lerp(shade, lit, t)
        if top is not None:
            k = np.exp(-np.maximum(self.below, 0) / top_depth)
            self.rgb = lerp(self.rgb, top, k * 0.6)

    def tint_by(self, colour, amount):
        self.rgb = lerp(self.rgb, colour, amount)

    def overlay(self, rgba):
        """Draws an RGBA float picture (trees, houses, a lamp's beam) onto the layer, over
        its ground where it has some and on its own where it has none."""
        a = rgba[..., 3]
        out = a + self.alpha * (1 - a)
        keep = (self.alpha * (1 - a) / np.maximum(out, 1e-6))[..., None]
        self.rgb = self.rgb * keep + rgba[..., :3] * (1 - keep)
        self.alpha = out

    def haze(self, colour, amount, mist=0.0, mist_depth=80.0):
        """Aerial perspective: the whole layer fades toward the haze colour by its distance, and
        more toward its foot, where the valley mist lies."""
        m = mist * smoothstep(0, mist_depth, self.below)
        k = np.clip(amount + m, 0, 1)
        self.rgb = lerp(self.rgb, colour, k)

    def commit(self):
        self.cv.put(self.rgb, self.alpha)


def strata(layer, rnd, colours, spacing=9.0, amount=0.35):
    """Horizontal rock bands across a cliff, slightly wavy."""
    cv = layer.cv
    wob = (noise.fbm1(rnd, cv.w, 120) - 0.5)[None, :] * 10
    v = (cv.ys + wob) / spacing
    band = (np.sin(v * 2 * math.pi) * 0.5 + 0.5) ** 3
    k = np.floor(v).astype(int) % len(colours)
    pal = np.asarray(colours, np.float32)[k]
    layer.rgb = lerp(layer.rgb, layer.rgb * 0.5 + pal * 0.5, band * amount)


# ---------------------------------------------------------------- trees and buildings

def _trees_surface(cv):
    return surface(cv.w, cv.h)


def _ground_shadow(c, x, y, s, light, width, colour=(0.02, 0.05, 0.02), alpha=0.32):
    """The shadow an object standing at (x, y), s high, throws on the ground away from the
    light: long when the light is low."""
    lx = 1 if light.x > x else -1
    ln = s * (0.25 + 1.3 * (1 - light.elevation))
    c.save()
    c.translate(x - lx * ln * 0.5, y + 0.5)
    c.scale(ln * 0.5 + width, max(s * 0.06, 0.8))
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()
    c.set_source_rgba(*colour, alpha)
    c.fill()


def _scallop(c, x, y, r, rnd, bumps=None, depth=0.3, squash=1.0):
    """A leafy outline: a disc whose rim is a run of small bulges, as a mass of leaves shows
    against the sky. Adds the path; the caller fills it."""
    n = bumps or max(5, int(6 + r * 0.35))
    c.new_sub_path()
    c.arc(x, y, r * (1 - depth * 0.8), 0, 2 * math.pi)
    a0 = rnd.uniform(0, 2 * math.pi)
    for k in range(n):
        a = a0 + 2 * math.pi * (k + rnd.uniform(-0.2, 0.2)) / n
        br = r * depth * rnd.uniform(0.8, 1.25)
        bx, by = x + math.cos(a) * (r - br), y + math.sin(a) * (r - br) * squash
        c.new_sub_path()
        c.arc(bx, by, br, 0, 2 * math.pi)


def _crown_lobes(kind, cx, cy, R, rnd, lx):
    """Where the leaf masses of a crown sit, and how big they are: (x, y, r) back to front."""
    lobes = []
    if kind == "poplar":
        n = 7
        for k in range(n):
            u = k / (n - 1)
            lobes.append((cx + rnd.uniform(-0.1, 0.1) * R, cy + R * (1.0 - 2.0 * u),
                          R * (0.66 - 0.40 * u * u) * rnd.uniform(0.9, 1.1)))
    elif kind == "column":  # a clipped yew: a dense upright column ending in a blunt point
        n = 6
        for k in range(n):
            u = k / (n - 1)
            lobes.append((cx + rnd.uniform(-0.06, 0.06) * R, cy + R * (0.55 - 1.7 * u),
                          R * (0.9 - 0.45 * u * u) * rnd.uniform(0.95, 1.05)))
    elif kind == "round":
        lobes.append((cx, cy, R * 0.95))
        for k in range(4):
            a = -math.pi / 2 + (k - 1.5) * 0.8 + rnd.uniform(-0.2, 0.2)
            lobes.append((cx + math.cos(a) * R * 0.45, cy + math.sin(a) * R * 0.4, R * 0.5))
    else:  # a spreading broadleaf: masses round an irregular dome, the top one highest
        n = int(rnd.integers(4, 7))
        for k in range(n):
            a = math.pi + math.pi * (k + rnd.uniform(-0.3, 0.3)) / (n - 1)
            rr = R * rnd.uniform(0.40, 0.56)
            lobes.append((cx + math.cos(a) * R * rnd.uniform(0.45, 0.7) * 1.15,
                          cy + math.sin(a) * R * rnd.uniform(0.35, 0.6) + R * 0.12, rr))
        lobes.append((cx + rnd.uniform(-0.15, 0.15) * R, cy + R * 0.05, R * 0.62))
    # the lower masses first: the upper ones overlap them, as leaves do above the shade
    return sorted(lobes, key=lambda l: -l[1] + l[0] * 0.05 * lx)


def tree_round(c, x, y, s, light, leaf, trunk=(0.21, 0.17, 0.13), jitter=None, shadow=True,
               shape=1.0, backlit=False, kind=None):
    """A broadleaf tree standing at (x, y), s high: a trunk forking into a crown of leafy
    masses with bulging outlines, lit on the side toward the light, shaded below and away from
    it, and its shadow on the ground. `kind` picks the habit (spreading, round, poplar, or the
    clipped column of a garden's yew, drawn only when asked for); left open, each tree draws its
    own, so a wood is never a row of copies."""
    rnd = jitter if jitter is not None else np.random.default_rng(int(x * 7 + y * 13) & 0xffff)
    if kind is None:
        kind = ("broad", "broad", "broad", "round", "round", "poplar")[int(rnd.integers(0, 6))]
    lx = 1 if light.x > x else -1
    if shadow:
        _ground_shadow(c, x, y, s, light, s * (0.14 if kind in ("poplar", "column") else 0.22))
    dark, mid, lit = leaf
    R = s * 0.37 * (0.72 if kind == "poplar" else 1.0)
    cx, cy = x + rnd.uniform(-0.06, 0.06) * s, y - s * (0.58 if kind != "poplar" else 0.56)
    # trunk, forking into two or three limbs that disappear into the crown
    tw = max(s * 0.045, 0.6)
    c.move_to(x - tw * 1.5, y + 0.5)
    c.curve_to(x - tw * 0.8, y - s * 0.15, x - tw * 0.9, y - s * 0.3, x - tw * 0.7, y - s * 0.42)
    c.line_to(x + tw * 0.7, y - s * 0.42)
    c.curve_to(x + tw * 0.9, y - s * 0.3, x + tw * 0.8, y - s * 0.15, x + tw * 1.5, y + 0.5)
    c.close_path()
    g = cairo.LinearGradient(x - tw * 1.5 * lx, 0, x + tw * 1.5 * lx, 0)
    g.add_color_stop_rgb(0, *mix3(trunk, (0, 0, 0), 0.35))
    g.add_color_stop_rgb(1, *mix3(trunk, (0.9, 0.8, 0.6), 0.25))
    c.set_source(g)
    c.fill()
    if s > 12 and kind not in ("poplar", "column"):
        for side in (-1, 1):
            c.move_to(x, y - s * 0.38)
            c.curve_to(x + side * s * 0.05, y - s * 0.48, x + side * s * 0.12, y - s * 0.52,
                       x + side * s * 0.16, y - s * 0.6)
        c.set_source_rgb(*mix3(trunk, (0, 0, 0), 0.2))
        c.set_line_width(max(tw * 0.7, 0.5))
        c.stroke()
    lobes = _crown_lobes(kind, cx, cy, R * shape ** 0.5, rnd, lx)
    if s < 7:  # too small for masses: a leafy spot
        lobes = [(cx, cy, R)]
    if backlit:
        # against a low sun the crown is a silhouette, lit only along its sunward rim: the
        # crown once in the rim colour, nudged toward the light, and once dark over it
        d = max(s * 0.025, 0.8)
        state = rnd.bit_generator.state
        for px, py, r in lobes:
            _scallop(c, px + lx * d, py - d * 0.5, r, rnd)
        c.set_source_rgb(*lit)
        c.fill()
        rnd.bit_generator.state = state
        for px, py, r in lobes:
            _scallop(c, px, py, r, rnd)
        c.set_source_rgb(*dark)
        c.fill()
        return
    # the whole crown's silhouette in the deep shade colour, so the sky never shows between
    # the masses
    for px, py, r in lobes:
        _scallop(c, px, py, r, rnd)
    c.set_source_rgb(*mix3(dark, (0, 0, 0), 0.15))
    c.fill()
    for px, py, r in lobes:
        toward = ((px - cx) * lx - (py - cy) * 1.2) / (R * 1.6)
        t = float(np.clip(0.55 + 0.8 * toward, 0.1, 1))
        body = mix3(dark, mid, min(1, t * 1.6))
        top = mix3(mid, lit, t)
        # the mass, lit from the light's side and shaded underneath
        g = cairo.LinearGradient(px + lx * r * 0.6, py - r * 0.8, px - lx * r * 0.4, py + r * 0.9)
        g.add_color_stop_rgb(0, *top)
        g.add_color_stop_rgb(0.5, *body)
        g.add_color_stop_rgb(1, *mix3(body, dark, 0.7))
        _scallop(c, px, py, r * 0.96, rnd)
        c.set_source(g)
        c.fill()
        if s >= 14:
            # the sunlit clusters of leaves on its upper side
            for k in range(int(2 + r / 6)):
                a = -math.pi / 2 + lx * rnd.uniform(0.0, 1.1) + rnd.uniform(-0.5, 0.5)
                d = r * rnd.uniform(0.25, 0.6)
                hx, hy = px + math.cos(a) * d, py + math.sin(a) * d
                _scallop(c, hx, hy, r * rnd.uniform(0.22, 0.34), rnd, bumps=5, depth=0.35)
                c.set_source_rgba(*mix3(top, lit, 0.5), 0.55 + 0.35 * t)
                c.fill()


def shrub(c, x, y, s, light, leaf, jitter=None):
    """A low bush standing at (x, y), s high: a mound of leafy masses without a trunk, lit on
    the side toward the light, with its shadow."""
    rnd = jitter if jitter is not None else np.random.default_rng(int(x * 5 + y * 3) & 0xffff)
    lx = 1 if light.x > x else -1
    _ground_shadow(c, x, y, s * 0.8, light, s * 0.5)
    dark, mid, lit = leaf
    lobes = [(x + rnd.uniform(-0.5, 0.5) * s, y - s * rnd.uniform(0.3, 0.5), s * rnd.uniform(0.4, 0.6))
             for _ in range(3)]
    for px, py, r in lobes:
        _scallop(c, px, py, r, rnd)
    c.set_source_rgb(*dark)
    c.fill()
    for px, py, r in sorted(lobes, key=lambda l: -l[1]):
        g = cairo.LinearGradient(px + lx * r * 0.6, py - r, px - lx * r * 0.3, py + r)
        g.add_color_stop_rgb(0, *lit)
        g.add_color_stop_rgb(0.6, *mid)
        g.add_color_stop_rgb(1, *dark)
        _scallop(c, px, py, r * 0.9, rnd)
        c.set_source(g)
        c.fill()


def mix3(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def tree_pine(c, x, y, s, light, leaf, snow=None, shadow=True, jitter=None):
    """A conifer at (x, y), s high: tiers of drooping boughs with ragged tips, narrower toward
    the top, lit on the side toward the light; snow lying along the top of every tier. Each tree
    takes its own slenderness and number of tiers."""
    rnd = jitter if jitter is not None else np.random.default_rng(int(x * 11 + y * 17) & 0xffff)
    lx = 1 if light.x > x else -1
    if shadow:
        ln = s * (0.3 + 1.0 * (1 - light.elevation))
        c.save()
        c.translate(x - lx * ln * 0.5, y + 1)
        c.scale(ln * 0.5 + s * 0.12, s * 0.05 + 0.6)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        c.set_source_rgba(0.02, 0.04, 0.06, 0.3)
        c.fill()
    dark, mid, light_c = leaf
    c.rectangle(x - s * 0.03, y - s * 0.15, s * 0.06, s * 0.16)
    c.set_source_rgb(0.22, 0.15, 0.1)
    c.fill()
    slender = rnd.uniform(0.8, 1.15)
    tiers = int(rnd.integers(4, 7)) if s > 20 else 4
    top_y = y - s
    base0 = y - s * 0.1
    for k in range(tiers):
        u = k / tiers
        base_y = base0 - (base0 - top_y) * u * 0.86
        half = s * 0.3 * slender * (1 - u * 0.8) * rnd.uniform(0.92, 1.08)
        tip_y = base_y - (base_y - top_y) * (0.55 if k < tiers - 1 else 1.0) - s * 0.04
        if k == tiers - 1:
            tip_y = top_y
        teeth = 3 + int(half / 4) if s > 16 else 2
        pts = [(x, tip_y)]
        # the sunward edge, sagging a little, then the ragged hem from side to side
        pts.append((x + half * 0.55, tip_y + (base_y - tip_y) * 0.55))
        for j in range(teeth + 1):
            v = 1 - 2 * j / teeth
            hx = x + half * v
            droop = (abs(v) ** 1.5) * s * 0.035 + (s * 0.03 if j % 2 == 0 else -s * 0.01)
            pts.append((hx + rnd.uniform(-0.04, 0.04) * half, base_y + droop))
        pts.append((x - half * 0.55, tip_y + (base_y - tip_y) * 0.55))
        c.move_to(*pts[0])
        for px, py in pts[1:]:
            c.line_to(px, py)
        c.close_path()
        g = cairo.LinearGradient(x - half * lx, 0, x + half * lx, 0)
        g.add_color_stop_rgb(0, *dark)
        g.add_color_stop_rgb(0.55, *mid)
        g.add_color_stop_rgb(1, *light_c)
        c.set_source(g)
        c.fill()
        # shade under the next tier up
        c.move_to(x - half * 0.8, base_y - (base_y - tip_y) * 0.15)
        c.line_to(x + half * 0.8, base_y - (base_y - tip_y) * 0.15)
        c.line_to(x + half * 0.95, base_y)
        c.line_to(x - half * 0.95, base_y)
        c.close_path()
        c.set_source_rgba(*dark, 0.35)
        c.fill()
        if snow is not None:
            sy = tip_y + (base_y - tip_y) * 0.62
            c.move_to(x, tip_y)
            c.line_to(x + half * 0.62, sy)
            n = 4
            for j in range(n + 1):
                v = 1 - 2 * j / n
                c.line_to(x + half * 0.62 * v, sy - (1 - abs(v)) * s * 0.02
                          + (s * 0.025 if j % 2 else 0))
            c.close_path()
            c.set_source_rgba(*snow, 0.95)
            c.fill()
            c.move_to(x, tip_y)
            c.line_to(x - half * 0.62 * lx, sy)
            c.line_to(x - half * 0.1 * lx, sy + s * 0.01)
            c.close_path()
            c.set_source_rgba(0.55, 0.62, 0.8, 0.45)
            c.fill()


def cactus(c, x, y, s, light, body=((0.14, 0.22, 0.12), (0.30, 0.40, 0.22), (0.56, 0.62, 0.36))):
    """A saguaro with two arms and its shadow."""
    lx = 1 if light.x > x else -1
    ln = s * (0.3 + 1.1 * (1 - light.elevation))
    c.save()
    c.translate(x - lx * ln * 0.5, y + 1)
    c.scale(ln * 0.5 + s * 0.08, s * 0.04 + 0.6)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()
    c.set_source_rgba(0.15, 0.05, 0.02, 0.32)
    c.fill()
    w = s * 0.13
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    parts = [((x, y), (x, y - s * 0.95)),
             ((x, y - s * 0.45), (x - s * 0.22, y - s * 0.45), (x - s * 0.22, y - s * 0.72)),
             ((x, y - s * 0.58), (x + s * 0.2, y - s * 0.58), (x + s * 0.2, y - s * 0.82))]
    for width, colour, dx in ((w, body[0], 0), (w * 0.62, body[1], -lx * w * 0.12),
                              (w * 0.22, body[2], lx * w * 0.22)):
        for part in parts:
            c.move_to(part[0][0] + dx, part[0][1])
            for p in part[1:]:
                c.line_to(p[0] + dx, p[1])
            c.set_line_width(width)
            c.set_source_rgb(*colour)
            c.stroke()


def scatter(layer, rnd, count, draw, size, y_span=(4, 60), size_span=(0.7, 1.15), x_span=None,
            avoid=None, **kw):
    """Stands `count` objects on the layer's ground, back to front, each scaled by how far down
    the layer it stands (lower is nearer, so larger). draw(c, x, y, s, **kw)."""
    cv = layer.cv
    s, c = _trees_surface(cv)
    x0, x1 = x_span or (-20, cv.w + 20)
    items = []
    for _ in range(count):
        x = rnd.uniform(x0, x1)
        xi = int(np.clip(x, 0, cv.w - 1))
        dy = rnd.uniform(*y_span) ** 1.0
        if avoid is not None and avoid(x, layer.ys[xi] + dy):
            continue
        items.append((layer.ys[xi] + dy, x, dy))
    items.sort()
    for y, x, dy in items:
        near = (dy - y_span[0]) / max(y_span[1] - y_span[0], 1)
        sz = size * (0.8 + 0.45 * near) * rnd.uniform(*size_span)
        draw(c, x, y, sz, **kw)
    layer.overlay(to_array(s).astype(np.float32) / 255)


def groves(layer, rnd, count, per, spread, draw, size, y_span=(4, 60), lone=0, avoid=None, **kw):
    """Trees in clumps, as they grow: `count` groves of about `per` trees spread round a centre,
    and `lone` trees standing on their own; back to front, nearer ones larger. No tree stands
    where avoid(x, y) holds."""
    cv = layer.cv
    s, c = _trees_surface(cv)
    items = []
    for _ in range(count):
        gx = rnd.uniform(-40, cv.w + 40)
        gy = rnd.uniform(*y_span)
        for _ in range(max(1, int(rnd.normal(per, per * 0.3)))):
            x = gx + rnd.normal(0, spread)
            dy = float(np.clip(gy + rnd.normal(0, spread * 0.18), y_span[0], y_span[1]))
            items.append((x, dy))
    for _ in range(lone):
        items.append((rnd.uniform(-20, cv.w + 20), rnd.uniform(*y_span)))
    placed = []
    for x, dy in items:
        xi = int(np.clip(x, 0, cv.w - 1))
        if avoid is None or not avoid(x, layer.ys[xi] + dy):
            placed.append((layer.ys[xi] + dy, x, dy))
    placed.sort()
    for y, x, dy in placed:
        near = (dy - y_span[0]) / max(y_span[1] - y_span[0], 1)
        draw(c, x, y, size * (0.8 + 0.45 * near) * rnd.uniform(0.75, 1.2), **kw)
    layer.overlay(to_array(s).astype(np.float32) / 255)


def forest_band(layer, rnd, light, size, leaf, depth=40.0, density=1.0, x_span=None, cover=0.42):
    """A far forest: a canopy of small crowns covering the crest and the slope below it, seen as
    one mass; crowns on the crest catch the light on one side, those further down sit deeper in
    the canopy's shade, and the forest thins out into copses here and there."""
    cv = layer.cv
    s, c = _trees_surface(cv)
    leaves = leaf if isinstance(leaf, list) else [leaf]
    x0, x1 = x_span or (-10, cv.w + 10)
    lx = 1 if light.x > cv.w / 2 else -1
    amount = noise.fbm1(rnd, cv.w + 1, 110, octaves=4)
    patches = np.clip((noise.fbm2(rnd, cv.h, cv.w + 1, 45, octaves=3) - 0.5) * 2.4 + 0.5, 0, 0.999)
    rows = max(1, int(depth / (size * 0.5)))
    # how far down the slope the wood reaches, here and there: its lower edge wanders, as woods
    # follow the lie of the ground, and frays into lone crowns
    reach = np.clip(0.25 + 1.0 * noise.fbm1(rnd, cv.w + 1, 90, octaves=4), 0.15, 1.0) * (rows + 1)
    crowns = []
    for r in range(rows + 1):
        x = x0 + rnd.uniform(0, size * 0.3)
        while x < x1:
            xi = int(np.clip(x, 0, cv.w))
            a = amount[xi] - r * 0.02
            x += size * rnd.uniform(0.22, 0.42) / density
            if a < cover or r > reach[xi] + rnd.uniform(-1.5, 0.5):
                continue
            k = min(1.0, (a - cover) / 0.12)  # forest edges thin into lone crowns
            rr = size * rnd.uniform(0.42, 0.68) * (0.6 + 0.4 * k)
            y = layer.ys[xi] + r * size * 0.5 + rnd.uniform(-0.25, 0.25) * size
            crowns.append((y, x, rr, r))
    crowns.sort()
    # the forest's body behind its crowns, filling the gaps between them so the canopy reads as
    # one mass standing on the ground
    top = np.full(cv.w + 1, np.inf)
    low = np.full(cv.w + 1, -np.inf)
    for y, x, rr, r in crowns:
        a, b = max(0, int(x - rr * 0.8)), min(cv.w + 1, max(0, int(x + rr * 0.8) + 1))
        top[a:b] = np.minimum(top[a:b], y)
        low[a:b] = np.maximum(low[a:b], y + rr * 0.2)
    has = np.isfinite(top)
    dark0, mid0 = leaves[0][0], leaves[0][1]
    for xi in np.nonzero(has)[0]:
        c.rectangle(xi, top[xi], 1, max(low[xi] - top[xi], 0))
    c.set_source_rgb(*mix3(dark0, mid0, 0.35))
    c.fill()
    for y, x, rr, r in crowns:
        # neighbouring crowns mostly share a colour, so a wood turns in patches, not in dots
        pick = (patches[int(np.clip(y, 0, cv.h - 1)), int(np.clip(x, 0, cv.w))] * len(leaves)
                + rnd.uniform(-0.5, 0.5))
        dark, mid, lit = leaves[int(np.clip(pick, 0, len(leaves) - 1))]
        deep = r / max(rows, 1)
        top_c = mix3(mid, lit, 0.7 * (1 - deep) ** 2)
        g = cairo.RadialGradient(x + lx * rr * 0.45, y - rr * 0.5, rr * 0.05, x, y, rr * 1.05)
        body = mix3(dark, mid, 0.9 - 0.45 * deep)
        g.add_color_stop_rgb(0, *top_c)
        g.add_color_stop_rgb(0.7, *body)
        g.add_color_stop_rgb(1, *mix3(body, dark, 0.3))
        if rr > 4:  # near enough for the leafy outline to show
            _scallop(c, x, y, rr, rnd, bumps=int(5 + rr * 0.3), depth=0.28)
        else:
            c.arc(x, y, rr, 0, 2 * math.pi)
        c.set_source(g)
        c.fill()
    layer.overlay(to_array(s).astype(np.float32) / 255)


def draw_on(layer, fn, *args, **kw):
    """Draws something with cairo onto a layer (a building, a path)."""
    s, c = _trees_surface(layer.cv)
    fn(c, *args, **kw)
    layer.overlay(to_array(s).astype(np.float32) / 255)


# ---------------------------------------------------------------- water

def water(cv, rnd, top, bottom=None, tint=(0.10, 0.22, 0.32), depth_tint=0.35, light=None,
          glitter=0.0, ripple=1.0, sky_row=None, keep=None, mirror=None, fresnel_min=0.55):
    """A still or rippled water surface from `top` down: it mirrors what stands above its edge,
    darkened and tinted, with wave lines and a glitter path under the light. `keep` (a mask of
    the whole picture) limits it to the pixels where the water lies in front of everything."""
    bottom = cv.h if bottom is None else bottom
    h = int(bottom - top)
    if h <= 0:
        return
    above = cv.rgb[max(0, int(top) - h):int(top)][::-1]
    if above.shape[0] < h:
        pad = np.repeat(above[-1:], h - above.shape[0], axis=0)
        above = np.concatenate([above, pad], 0)
    rows = np.arange(h, dtype=np.float32)
    # ripples shift each row of the mirror sideways, more toward the viewer
    wave = (noise.fbm2(rnd, h, cv.w, 30, octaves=4, aspect=6.0) - 0.5)
    shift = (wave * (2 + rows[:, None] * 0.12) * ripple * 4).astype(np.int32)
    xi = np.clip(np.arange(cv.w)[None, :] + shift, 0, cv.w - 1)
    refl = above[np.arange(h)[:, None], xi]
    refl = gblur(refl, 1.2)
    fresnel = fresnel_min + (1 - fresnel_min) * np.exp(-rows / (h * 0.5 + 1))[:, None, None]
    if mirror:
        # open water mirrors only what stands near the horizon; nearer, looking down more
        # steeply, it shows the colour of the sky high overhead
        sky_c = cv.rgb[8].mean(0)
        near = np.exp(-rows / mirror)[:, None, None]
        refl = refl * near + sky_c * (1 - near)
    out = lerp(tint, refl, fresnel * (1 - depth_tint) + depth_tint * 0.0)
    out = out * (0.72 + 0.28 * fresnel)
    # wave crests catching the sky
    lines = smoothstep(0.62, 0.8, noise.fbm2(rnd, h, cv.w, 12, octaves=3, aspect=8.0))
    sky_c = cv.rgb[max(0, int(top) - 2)].mean(0) if sky_row is None else col(sky_row)
    out = out + lines[..., None] * 0.18 * ripple * sky_c
    if light is not None and glitter > 0:
        spread = 18 + rows * 0.55
        path = np.exp(-((cv.xs - light.x) / spread[:, None]) ** 2)
        sparkle = smoothstep(0.55, 0.75, noise.fbm2(rnd, h, cv.w, 5, octaves=3, aspect=4.0))
        out = out + light.colour * (path * (0.25 + sparkle * 1.4) * glitter)[..., None]
    # a bright line where water meets the far shore
    edge = np.exp(-rows / 1.5)[:, None, None] * 0.15
    out = out + edge
    if keep is None:
        cv.rgb[int(top):int(bottom)] = out
    else:
        k = np.asarray(keep, np.float32)[int(top):int(bottom)]
        if k.ndim == 2:
            k = k[..., None]
        cv.rgb[int(top):int(bottom)] = cv.rgb[int(top):int(bottom)] * (1 - k) + out * k


def patchwork(layer, rnd, horizon, colours, hedge, cx=400.0, rows=9, cols=14, focal=60.0,
              z0=1.0, z1=12.0, alpha=0.55):
    """Fields in perspective on a flat valley floor: a grid laid out on the ground, its rows
    narrowing toward the horizon, each field its own crop colour, hedges along its edges."""
    cv = layer.cv
    s, c = surface(cv.w, cv.h)
    zs = np.geomspace(z0, z1, rows + 1)[::-1]
    xs = np.linspace(-cols / 2, cols / 2, cols + 1) * 1.0
    jit = rnd.uniform(-0.25, 0.25, (rows + 1, cols + 1))

    def screen(i, j):
        z = zs[i]
        x = xs[j] + jit[i, j] + 0.15 * math.sin(i * 0.7)
        return cx + x * focal / z * 6, horizon + focal * 2.6 / z

    for i in range(rows):
        for j in range(cols):
            q = [screen(i, j), screen(i, j + 1), screen(i + 1, j + 1), screen(i + 1, j)]
            poly_path(c, q)
            colour = colours[int(rnd.integers(0, len(colours)))]
            c.set_source_rgba(*colour, alpha)
            c.fill_preserve()
            c.set_source_rgba(*hedge, 0.7)
            c.set_line_width(max(0.6, 1.8 * (i + 1) / rows))
            c.stroke()
    layer.overlay(to_array(s).astype(np.float32) / 255)


def poly_path(c, pts):
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    c.close_path()


def river(layer, rnd, path, widths, sky_top, sky_low, bank=(0.30, 0.26, 0.16)):
    """A river painted on a layer's ground: a ribbon along the points of `path` (far to near),
    as wide as `widths`, mirroring the sky (paler far off, deeper near), with banks."""
    cv = layer.cv
    s, c = surface(cv.w, cv.h)
    pts = [(x, y, w) for (x, y), w in zip(path, widths)]

    def ribbon(extra):
        left = [(x - w / 2 - extra, y) for x, y, w in pts]
        right = [(x + w / 2 + extra, y) for x, y, w in pts]
        c.move_to(*left[0])
        for k in range(1, len(left)):
            (ax, ay), (bx, by) = left[k - 1], left[k]
            c.curve_to(ax, (ay + by) / 2, bx, (ay + by) / 2, bx, by)
        for k in range(len(right) - 1, -1, -1):
            if k == len(right) - 1:
                c.line_to(*right[k])
            else:
                (ax, ay), (bx, by) = right[k + 1], right[k]
                c.curve_to(ax, (ay + by) / 2, bx, (ay + by) / 2, bx, by)
        c.close_path()
    ribbon(2.5)
    c.set_source_rgba(*bank, 1)
    c.fill()
    ribbon(0)
    y0, y1 = pts[0][1], pts[-1][1]
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgb(0, *sky_low)
    g.add_color_stop_rgb(1, *sky_top)
    c.set_source(g)
    c.fill()
    a = to_array(s).astype(np.float32) / 255
    # ripples along the current
    rip = smoothstep(0.6, 0.8, noise.fbm2(rnd, cv.h, cv.w, 8, octaves=3, aspect=5.0))
    water_px = a[..., 3] > 0.5
    a[..., :3] = np.where(water_px[..., None] & (rip[..., None] > 0),
                          a[..., :3] * (1 - 0.25 * rip[..., None]) + 0.25 * rip[..., None], a[..., :3])
    layer.overlay(a)


# ---------------------------------------------------------------- weather and air

def mist_band(cv, rnd, y, thickness, colour, amount, period=220):
    """A bank of mist lying along y, thickest in the middle, broken into drifts."""
    n = noise.fbm2(rnd, cv.h, cv.w, period, octaves=5, aspect=3.0)
    prof = np.exp(-((cv.ys - y) / thickness) ** 2)
    cv.put(colour, prof * amount * smoothstep(0.3, 0.75, n))


def haze_gradient(cv, y, colour, amount, spread=120):
    """Plain haze thickening toward a line (the horizon), over everything drawn so far."""
    cv.put(colour, amount * np.exp(-np.abs(cv.ys - y) / spread) * np.ones((1, cv.w)))


def rain(cv, rnd, count, colour=(0.8, 0.85, 0.95), alpha=0.25, slant=0.25, length=(14, 30)):
    s, c = surface(cv.w, cv.h)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    for _ in range(count):
        x, y = rnd.uniform(-50, cv.w + 50), rnd.uniform(-30, cv.h)
        ln = rnd.uniform(*length)
        c.move_to(x, y)
        c.line_to(x + ln * slant, y + ln)
        c.set_line_width(rnd.uniform(0.6, 1.2))
        c.set_source_rgba(*colour, alpha * rnd.uniform(0.4, 1.0))
        c.stroke()
    cv.put_rgba(to_array(s).astype(np.float32) / 255)


def snowfall(cv, rnd, count, colour=(1, 1, 1), alpha=0.85):
    """Flakes, larger and softer nearer the viewer."""
    for layer_k, (n, r0, r1, bl) in enumerate(((count // 2, 0.6, 1.3, 0.0),
                                                (count // 3, 1.3, 2.2, 0.6),
                                                (count // 6, 2.2, 3.6, 1.4))):
        s, c = surface(cv.w, cv.h)
        for _ in range(n):
            c.arc(rnd.uniform(0, cv.w), rnd.uniform(0, cv.h), rnd.uniform(r0, r1), 0, 2 * math.pi)
            c.set_source_rgba(*colour, alpha * rnd.uniform(0.5, 1.0))
            c.fill()
        a = to_array(s).astype(np.float32)[..., 3] / 255
        cv.put(colour, gblur(a, bl) if bl else a)


def glows(cv, rnd, count, region, colour, size=(1.0, 2.5), amount=1.0):
    """Small glowing points (fireflies, lit windows far off, sparks)."""
    x0, y0, x1, y1 = region
    acc = np.zeros((cv.h, cv.w), np.float32)
    for _ in range(count):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        r = rnd.uniform(*size)
        ix, iy = int(x), int(y)
        if 0 <= ix < cv.w and 0 <= iy < cv.h:
            acc[iy, ix] += r
    acc = gblur(acc, 1.2) * 3 + gblur(acc, 5) * 1.2
    cv.add(colour, np.clip(acc, 0, 1.5) * amount)


def aurora(cv, rnd, y_top, y_bottom, colours, amount=0.6, curtains=3):
    """Curtains of light: ribbons hanging from wavy, bright lower edges, fading upward through
    soft vertical rays, green below and violet at their tops."""
    total = np.zeros((cv.h, cv.w), np.float32)
    tint = np.zeros((cv.h, cv.w), np.float32)
    for k in range(curtains):
        edge = y_bottom - k * (y_bottom - y_top) * 0.22 + (noise.fbm1(rnd, cv.w, 300, octaves=3) - 0.5) * 140
        height = (y_bottom - y_top) * (0.35 + 0.5 * noise.fbm1(rnd, cv.w, 200, octaves=2))
        below = edge[None, :cv.w] - cv.ys
        curtain = smoothstep(-6, 6, below) * np.exp(-np.maximum(below, 0) / height[None, :cv.w])
        rays = noise.fbm2(rnd, cv.h, cv.w, 26, octaves=3, aspect=0.12)
        parts = smoothstep(0.35, 0.6, noise.fbm1(rnd, cv.w, 240, octaves=3))[None, :]
        glow = curtain * (0.45 + 0.8 * smoothstep(0.3, 0.85, rays)) * parts
        total = total + glow * (1.0 - 0.25 * k)
        tint = np.maximum(tint, np.clip(below / (height[None, :cv.w] * 1.5), 0, 1) * (glow > 0.02))
    total = gblur(total, 2.0)
    colour = lerp(colours[0], colours[1], tint)
    cv.add(colour, np.clip(total, 0, 1.2) * amount)


def bloom(cv, threshold=0.75, radius=14, amount=0.35):
    """Bright light bleeding into its surroundings."""
    lum = cv.rgb @ np.array([0.3, 0.55, 0.15], np.float32)
    bright = cv.rgb * smoothstep(threshold, 1.0, lum)[..., None]
    cv.rgb = cv.rgb + gblur(bright, radius) * amount


def vignette(cv, amount=0.35, inner=0.45, outer=0.95):
    d = np.hypot((cv.xs - cv.w / 2) / (cv.w / 2), (cv.ys - cv.h / 2) / (cv.h / 2)) / math.sqrt(2)
    cv.rgb = cv.rgb * (1 - amount * smoothstep(inner, outer, d))[..., None]


def grade(cv, lift=(0, 0, 0), gain=(1, 1, 1), saturation=1.0):
    g = cv.rgb * col(gain) + col(lift)
    if saturation != 1.0:
        lum = (g @ np.array([0.2126, 0.7152, 0.0722], np.float32))[..., None]
        g = lum + (g - lum) * saturation
    cv.rgb = g


def grain(cv, rnd, amount=0.012):
    """A little noise, so smooth gradients do not band once the picture is a JPEG."""
    cv.rgb = cv.rgb + rnd.normal(0, amount, (cv.h, cv.w, 1)).astype(np.float32)
