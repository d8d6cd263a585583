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


def ridged1(rnd, n, period, octaves=6, gain=0.5, lacunarity=2.0):
    """Sharp-crested 1D noise: folded octaves, so peaks are pointed and valleys round."""
    total, amp, norm = np.zeros(n), 1.0, 0.0
    for _ in range(octaves):
        v = 1 - np.abs(2 * value1(rnd, n, max(period, 1.0)) - 1)
        total += amp * v * v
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


def ridged2(rnd, h, w, period, octaves=6, gain=0.5, lacunarity=2.0, aspect=1.0):
    total = np.zeros((h, w), np.float32)
    amp, norm = 1.0, 0.0
    for _ in range(octaves):
        if period < 1.0:
            break
        v = 1 - np.abs(2 * value2(rnd, h, w, period, aspect) - 1)
        total += amp * v * v
        norm += amp
        amp *= gain
        period /= lacunarity
    return total / norm


def smoothstep(e0, e1, x):
    t = np.clip((np.asarray(x, np.float32) - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)
