"""Fractal value noise for the painted landscapes: ridgelines, rock, grass, clouds and mist.

Every function takes a numpy Generator, so a picture made from the same seed is the same to the
bit. Values run roughly 0..1 with a mean near 0.5."""
import numpy as np


def _fade(t):
    return t * t * t * (t * (t * 6 - 15) + 10)


def value1(rnd, n, period):
    """One octave of smooth 1D value noise over n samples, one lattice point per period."""
    grid = rnd.uniform(0, 1, int(n / period) + 3)
    x = np.arange(n, dtype=np.float64) / period + rnd.uniform(0, 1)
    i = np.floor(x).astype(int)
    f = _fade(x - i)
    return grid[i] * (1 - f) + grid[i + 1] * f


def value2(rnd, h, w, period, aspect=1.0):
    """One octave of smooth 2D value noise; aspect > 1 stretches the features sideways."""
    px, py = period * aspect, period
    grid = rnd.uniform(0, 1, (int(h / py) + 3, int(w / px) + 3))
    y = np.arange(h, dtype=np.float64)[:, None] / py + rnd.uniform(0, 1)
    x = np.arange(w, dtype=np.float64)[None, :] / px + rnd.uniform(0, 1)
    iy, ix = np.floor(y).astype(int), np.floor(x).astype(int)
    fy, fx = _fade(y - iy), _fade(x - ix)
    a = grid[iy, ix] * (1 - fx) + grid[iy, ix + 1] * fx
    b = grid[iy + 1, ix] * (1 - fx) + grid[iy + 1, ix + 1] * fx
    return (a * (1 - fy) + b * fy).astype(np.float32)


def fbm1(rnd, n, period, octaves=6, gain=0.5, lacunarity=2.0):
    total, amp, norm = np.zeros(n), 1.0, 0.0
    for _ in range(octaves):
        total += amp * value1(rnd, n, max(period, 1.0))
        norm += amp
        amp *= gain
        period /= lacunarity
    return total / norm


def fbm2(rnd, h, w, period, octaves=6, gain=0.5, lacunarity=2.0, aspect=1.0):
    total = np.zeros((h, w), np.float32)
    amp, norm = 1.0, 0.0
    for _ in range(octaves):
        if period < 1.0:
            break
        total += amp * value2(rnd, h, w, period, aspect)
        norm += amp
        amp *= gain
        period /= lacunarity
    return total / norm


def smoothstep(e0, e1, x):
    t = np.clip((np.asarray(x, np.float32) - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)


# ---------------------------------------------------------------- noise anywhere in the plane

class Plane:
    """Value noise that can be sampled at any point of the plane (world coordinates of a terrain
    seen in perspective), with its derivatives. One square table of random values, repeating
    every SIZE lattice cells; every octave is turned and shifted, so neither the lattice nor the
    repeat ever lines up."""

    SIZE = 512

    def __init__(self, rnd):
        self.vals = rnd.uniform(-1, 1, self.SIZE * self.SIZE).astype(np.float32)
        self.shifts = rnd.uniform(0, self.SIZE, (16, 2))
        self.angles = rnd.uniform(0, 2 * np.pi, 16)

    def value(self, x, y):
        """Noise -1..1 at (x, y) in lattice units, and its derivatives d/dx, d/dy."""
        m = self.SIZE - 1
        fx, fy = np.floor(x), np.floor(y)
        ix, iy = fx.astype(np.int32), fy.astype(np.int32)
        tx, ty = (x - fx).astype(np.float32), (y - fy).astype(np.float32)
        ux, uy = _fade(tx), _fade(ty)
        dux = 30 * tx * tx * (tx * (tx - 2) + 1)
        duy = 30 * ty * ty * (ty * (ty - 2) + 1)
        r0, r1 = (iy & m) * self.SIZE, ((iy + 1) & m) * self.SIZE
        c0, c1 = ix & m, (ix + 1) & m
        a, b = np.take(self.vals, r0 + c0), np.take(self.vals, r0 + c1)
        c, d = np.take(self.vals, r1 + c0), np.take(self.vals, r1 + c1)
        k1, k2, k4 = b - a, c - a, a - b - c + d
        n = a + k1 * ux + k2 * uy + k4 * ux * uy
        return n, dux * (k1 + k4 * uy), duy * (k2 + k4 * ux)

    def octave(self, x, y, k, period):
        """Octave k of a fractal: the plane turned and shifted for it, at the given period."""
        f32 = np.float32
        ca, sa = f32(np.cos(self.angles[k]) / period), f32(np.sin(self.angles[k]) / period)
        u = x * ca - y * sa + f32(self.shifts[k, 0])
        v = x * sa + y * ca + f32(self.shifts[k, 1])
        n, du, dv = self.value(u, v)
        # back to world derivatives
        return n, du * ca + dv * sa, -du * sa + dv * ca

    def fbm(self, x, y, period, octaves=6, gain=0.5, lacunarity=2.0):
        total = np.zeros(np.broadcast(x, y).shape, np.float32)
        amp, norm = 1.0, 0.0
        for k in range(octaves):
            n, _, _ = self.octave(x, y, k, period)
            total += amp * n
            norm += amp
            amp *= gain
            period /= lacunarity
        return total / norm

    def eroded(self, x, y, period, octaves=9, gain=0.5, lacunarity=2.0, erosion=1.0):
        """Fractal noise whose finer octaves fade where the coarser ones slope steeply: smooth
        valleys and flanks, sharp detail along the crests, as water and frost leave a range."""
        shape = np.broadcast(x, y).shape
        total = np.zeros(shape, np.float32)
        dx = np.zeros(shape, np.float32)
        dy = np.zeros(shape, np.float32)
        amp, norm = 1.0, 0.0
        p = period
        for k in range(octaves):
            n, nx, ny = self.octave(x, y, k, p)
            dx += nx * np.float32(amp * period)
            dy += ny * np.float32(amp * period)
            total += np.float32(amp) * n / (1 + np.float32(erosion) * (dx * dx + dy * dy))
            norm += amp
            amp *= gain
            p /= lacunarity
        return total / norm

    def ridged(self, x, y, period, octaves=6, gain=0.5, lacunarity=2.0, sharp=2.0):
        """Folded octaves weighted by the one above: knife-edged crests, branching spurs."""
        total = np.zeros(np.broadcast(x, y).shape, np.float32)
        weight = np.ones_like(total)
        amp, norm = 1.0, 0.0
        for k in range(octaves):
            n, _, _ = self.octave(x, y, k, period)
            r = (1 - np.abs(n)) ** sharp
            total += amp * r * weight
            weight = np.clip(r * 1.6, 0, 1)
            norm += amp
            amp *= gain
            period /= lacunarity
        return total / norm
