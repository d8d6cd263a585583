"""Measures the generator checks its own pictures against: colour distances between gems and the
tiles under them, holes in sprite silhouettes, how a picture looks to a red-green colour-blind
player, and how well white text reads on a picture.

All colour maths is on sRGB pixels with the D65 white. delta_e is CIE76 (the plain Euclidean
distance in L*a*b*), delta_e2000 the CIEDE2000 distance; simulate() shows a colour as a player
without one kind of cone sees it. A gem is measured by its body (body_pixels, body_colour), a tile
by its plate, the part inside its rim where the gem sits (plate_labs)."""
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


def delta_e2000(lab1, lab2):
    """CIEDE2000 colour difference (kL = kC = kH = 1), after Sharma, Wu and Dalal (2005)."""
    L1, a1, b1 = np.moveaxis(np.asarray(lab1, np.float64), -1, 0)
    L2, a2, b2 = np.moveaxis(np.asarray(lab2, np.float64), -1, 0)
    C1, C2 = np.hypot(a1, b1), np.hypot(a2, b2)
    Cm7 = ((C1 + C2) / 2) ** 7
    G = 0.5 * (1 - np.sqrt(Cm7 / (Cm7 + 25.0 ** 7)))
    a1p, a2p = a1 * (1 + G), a2 * (1 + G)
    C1p, C2p = np.hypot(a1p, b1), np.hypot(a2p, b2)
    h1p = np.degrees(np.arctan2(b1, a1p)) % 360
    h2p = np.degrees(np.arctan2(b2, a2p)) % 360
    dLp, dCp = L2 - L1, C2p - C1p
    dh = h2p - h1p
    dh = np.where(dh > 180, dh - 360, np.where(dh < -180, dh + 360, dh))
    dh = np.where(C1p * C2p == 0, 0, dh)
    dHp = 2 * np.sqrt(C1p * C2p) * np.sin(np.radians(dh / 2))
    Lm, Cmp = (L1 + L2) / 2, (C1p + C2p) / 2
    hs = h1p + h2p
    hm = np.where(np.abs(h1p - h2p) <= 180, hs / 2, np.where(hs < 360, (hs + 360) / 2, (hs - 360) / 2))
    hm = np.where(C1p * C2p == 0, hs, hm)
    T = (1 - 0.17 * np.cos(np.radians(hm - 30)) + 0.24 * np.cos(np.radians(2 * hm))
         + 0.32 * np.cos(np.radians(3 * hm + 6)) - 0.20 * np.cos(np.radians(4 * hm - 63)))
    dtheta = 30 * np.exp(-(((hm - 275) / 25) ** 2))
    Cmp7 = Cmp ** 7
    RC = 2 * np.sqrt(Cmp7 / (Cmp7 + 25.0 ** 7))
    SL = 1 + 0.015 * (Lm - 50) ** 2 / np.sqrt(20 + (Lm - 50) ** 2)
    SC = 1 + 0.045 * Cmp
    SH = 1 + 0.015 * Cmp * T
    RT = -np.sin(np.radians(2 * dtheta)) * RC
    d = np.sqrt((dLp / SL) ** 2 + (dCp / SC) ** 2 + (dHp / SH) ** 2 + RT * (dCp / SC) * (dHp / SH))
    return float(d) if np.ndim(d) == 0 else d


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


def inner(mask, edge):
    """The pixels of a mask that lie more than `edge` pixels inside it: every pixel within that
    distance of one outside the mask (or of the cell's border) is dropped."""
    h, w = mask.shape
    padded = np.pad(mask, edge, constant_values=False)
    out = mask.copy()
    for dy in range(-edge, edge + 1):
        for dx in range(-edge, edge + 1):
            if dx * dx + dy * dy <= edge * edge:
                out &= padded[edge + dy:edge + dy + h, edge + dx:edge + dx + w]
    return out


# A sprite's body is what the eye takes for its colour: its fully opaque pixels, less the 2 px
# along its edge (the outline and the blend into the tile), less the lightest and darkest tenth
# (glints, the specular spot, the deepest facets).
BODY_EDGE = 2
BODY_TRIM = 0.1


def body_pixels(strip_rgba, w, h, count, edge=BODY_EDGE):
    """The body's pixels over every frame of a strip, in linear light (n x 3)."""
    px = [c[inner(c[..., 3] == 255, edge)][:, :3] for c in cells(strip_rgba, w, h, count)]
    return linear(np.concatenate(px))


def body_colour(px_linear, vision="normal", trim=BODY_TRIM):
    """The body's colour as the vision sees it, in CIELAB: the pixels simulated one by one, the
    lightest and darkest `trim` of them (by L*) left out, the rest averaged in linear light."""
    seen = simulate(px_linear, vision)
    light = lab(seen)[:, 0]
    lo, hi = np.quantile(light, [trim, 1 - trim])
    return lab(seen[(light >= lo) & (light <= hi)].mean(0))


def body_lab(strip_rgba, w, h, count):
    """A sprite's body colour in normal vision (body_pixels, body_colour)."""
    return body_colour(body_pixels(strip_rgba, w, h, count))


def plate_pixels(cell_rgba, rim):
    """A tile frame's plate, the pixels inside its rim of `rim` px, in linear light (n x 3)."""
    s = cell_rgba.shape[0]
    return linear(cell_rgba[rim:s - rim, rim:s - rim, :3].reshape(-1, 3))


def plate_labs(strip_rgba, count, rim, size=48, vision="normal"):
    """The colour of each tile frame's plate as the vision sees it: the mean, in linear light, of
    its pixels inside the rim, in CIELAB."""
    return [lab(simulate(plate_pixels(c, rim), vision).mean(0))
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

# Machado, Oliveira and Fernandes (2009) at full severity, applied to linear RGB: what a player
# without red (protanopia), green (deuteranopia) or blue (tritanopia) cones sees.
SIMULATIONS = {
    "protanopia": np.array([[0.152286, 1.052583, -0.204868],
                            [0.114503, 0.786281, 0.099216],
                            [-0.003882, -0.048116, 1.051998]]),
    "deuteranopia": np.array([[0.367322, 0.860646, -0.227968],
                              [0.280085, 0.672501, 0.047413],
                              [-0.011820, 0.042940, 0.968881]]),
    "tritanopia": np.array([[1.255528, -0.076749, -0.178779],
                            [-0.078411, 0.930809, 0.147602],
                            [0.004733, 0.691367, 0.303900]]),
}
VISIONS = ("normal",) + tuple(SIMULATIONS)


def simulate(lin, vision):
    """Linear RGB as seen with the given vision ("normal" or one of SIMULATIONS), clipped to the
    displayable range as a screen would show it."""
    lin = np.asarray(lin, np.float64)
    if vision == "normal":
        return lin
    return np.clip(lin @ SIMULATIONS[vision].T, 0, 1)


def deuteranopia(srgb8):
    """What a player without green cones sees, as sRGB bytes."""
    return to_srgb8(simulate(linear(srgb8), "deuteranopia"))


# ---------------------------------------------------------------- game frames

def board_mask(lines, shape):
    """The board's cells on a frame, from the lines sparkvale-framepng prints for a board scene
    ("board <x> <y> <cell w> <cell h> <cols> <rows>" and a "row" line per row, '#' void)."""
    head = next(l for l in lines if l.startswith("board ")).split()[1:]
    x0, y0, cw, ch, cols, rows = (int(v) for v in head)
    grid = [l.split(None, 1)[1] for l in lines if l.startswith("row ")]
    mask = np.zeros(shape[:2], bool)
    for r, row in enumerate(grid[:rows]):
        for c, cell in enumerate(row[:cols]):
            if cell != "#":
                y, x = y0 + r * ch, x0 + c * cw
                mask[max(y, 0):max(y + ch, 0), max(x, 0):max(x + cw, 0)] = True
    return mask


def white_share(srgb8, mask):
    """The share of the masked pixels that are pure white (every channel 250 or more)."""
    white = (np.asarray(srgb8)[..., :3] >= 250).all(-1)
    return float(white[mask].mean()) if mask.any() else 0.0
