"""Measures the generator checks its own pictures against: colour distances between gems and the
tiles under them, holes in sprite silhouettes, how a picture looks to a red-green colour-blind
player, and how well white text reads on a picture.

All colour maths is on sRGB pixels with the D65 white; CIELAB distances are CIE76 (the plain
Euclidean distance in L*a*b*)."""
from collections import deque

import numpy as np

_M_RGB_XYZ = np.array([[0.4124, 0.3576, 0.1805],
                       [0.2126, 0.7152, 0.0722],
                       [0.0193, 0.1192, 0.9505]])
_WHITE = np.array([0.95047, 1.0, 1.08883])


def linear(srgb8):
    """sRGB bytes (any shape ending in 3) to linear light 0..1."""
    c = np.asarray(srgb8, np.float64) / 255.0
    return np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)


def to_srgb8(lin):
    c = np.clip(lin, 0, 1)
    c = np.where(c <= 0.0031308, c * 12.92, 1.055 * c ** (1 / 2.4) - 0.055)
    return np.clip(np.rint(c * 255), 0, 255).astype(np.uint8)


def lab(lin):
    """Linear RGB to CIELAB."""
    t = (np.asarray(lin) @ _M_RGB_XYZ.T) / _WHITE
    f = np.where(t > (6 / 29) ** 3, np.cbrt(t), t / (3 * (6 / 29) ** 2) + 4 / 29)
    return np.stack([116 * f[..., 1] - 16, 500 * (f[..., 0] - f[..., 1]),
                     200 * (f[..., 1] - f[..., 2])], -1)


def delta_e(lab1, lab2):
    return float(np.linalg.norm(np.asarray(lab1) - np.asarray(lab2)))


def luminance(srgb8):
    """Relative luminance (0 black .. 1 white) of sRGB bytes."""
    return linear(srgb8) @ np.array([0.2126, 0.7152, 0.0722])


def contrast_with_white(lum):
    """The contrast ratio of white text on a background of this relative luminance."""
    return 1.05 / (np.asarray(lum) + 0.05)


# ---------------------------------------------------------------- sprites

def cells(strip_rgba, w, h, count):
    """The cells of a strip, counted row by row."""
    cols = strip_rgba.shape[1] // w
    return [strip_rgba[(i // cols) * h:(i // cols + 1) * h, (i % cols) * w:(i % cols + 1) * w]
            for i in range(count)]


def body_lab(strip_rgba, w, h, count):
    """A sprite's body colour: the mean, in linear light, of its opaque pixels over all frames."""
    px = np.concatenate([c[c[..., 3] >= 250][:, :3] for c in cells(strip_rgba, w, h, count)])
    return lab(linear(px).mean(0))


def centre_labs(strip_rgba, count, r=8, size=48):
    """The colour of each tile frame's centre: the mean of its middle 2r x 2r pixels."""
    m = size // 2
    return [lab(linear(c[m - r:m + r, m - r:m + r, :3].reshape(-1, 3)).mean(0))
            for c in cells(strip_rgba, size, size, count)]


def holes(alpha):
    """Pixels inside a silhouette that are not fully opaque: every pixel below 255 that cannot be
    reached from the cell's border through other pixels below 255."""
    h, w = alpha.shape
    seen = np.zeros((h, w), bool)
    q = deque()
    for y in range(h):
        for x in range(w):
            if (x in (0, w - 1) or y in (0, h - 1)) and alpha[y, x] < 255:
                seen[y, x] = True
                q.append((y, x))
    while q:
        y, x = q.popleft()
        for yy, xx in ((y + 1, x), (y - 1, x), (y, x + 1), (y, x - 1)):
            if 0 <= yy < h and 0 <= xx < w and not seen[yy, xx] and alpha[yy, xx] < 255:
                seen[yy, xx] = True
                q.append((yy, xx))
    return np.argwhere((alpha < 255) & ~seen)


# ---------------------------------------------------------------- colour vision

# Machado, Oliveira and Fernandes (2009), deuteranopia at full severity, on linear RGB.
_DEUTAN = np.array([[0.367322, 0.860646, -0.227968],
                    [0.280085, 0.672501, 0.047413],
                    [-0.011820, 0.042940, 0.968881]])


def deuteranopia(srgb8):
    """What a player without green cones sees, as sRGB bytes."""
    return to_srgb8(linear(srgb8) @ _DEUTAN.T)
