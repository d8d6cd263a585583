"""Terrain seen in perspective: a height field over the ground plane, rendered from a camera
standing in the scene, so that mountains, mesas and headlands get their real relief: ridges and
gullies lit by the sun, the shadows they throw on each other and on the ground at their feet,
and the haze of distance.

The ground is cut into slices at growing depths; each slice is one row of heights across the
picture. A pixel shows the nearest slice that reaches up to it, and its colour comes from that
slice's height, normal, shadow and depth (interpolated to the next slice down the face, so steep
faces shade smoothly). The recipe turns these into colours and hands the result on as a painter
Layer, which takes trees, haze and buildings like every other band of terrain."""
import math

import numpy as np

import painter as P
from noise import smoothstep


class Camera:
    """A camera looking level at the horizon row `hz`, `height` above the ground (world units),
    with a focal length in pixels; column `cx` looks straight ahead."""

    def __init__(self, hz, height, focal=700.0, cx=400.0):
        self.hz, self.height, self.focal, self.cx = hz, height, focal, cx

    def ground(self, sx, sy, z):
        """The world x and height of the point at depth z seen at picture column sx, row sy."""
        return (sx - self.cx) * z / self.focal, self.height + (self.hz - sy) * z / self.focal

    def sun(self, light):
        """The unit direction toward a light placed on the screen: a light drawn in the sky lies
        ahead of the camera, as far up as it stands above the horizon."""
        v = np.array([(light.x - self.cx) / self.focal, (self.hz - light.y) / self.focal, 1.0])
        v[1] = max(v[1], 0.05)
        return v / np.linalg.norm(v)


class View:
    """What the camera sees of a height field: per pixel of the picture, whether terrain covers
    it (alpha), and the world position, height, normal, depth, sunlight (0 in shadow) and
    openness to the sky (0 deep in a crevice) of the terrain there."""


def _slices(near, far, count):
    """Depths from far to near, closer together nearby, where a step moves more pixels."""
    return np.geomspace(far, near, count).astype(np.float32)


class _Grid:
    """The heights of the slices, one row per slice and one column per (supersampled) picture
    column, and the way back from a world point to its place in them."""

    def __init__(self, cam, ss, depths, W):
        self.cam, self.ss, self.depths = cam, ss, depths
        self.lnf, self.lnn = math.log(depths[0]), math.log(depths[-1])
        self.n = len(depths)
        self.W = W

    def index(self, x, z):
        k = (np.log(np.maximum(z, 1e-3)) - self.lnf) / (self.lnn - self.lnf) * (self.n - 1)
        c = (x * self.cam.focal / z + self.cam.cx) * self.ss - 0.5
        return np.clip(k, 0, self.n - 1.001), np.clip(c, 0, self.W - 1.001)

    def sample(self, A, x, z):
        k, c = self.index(x, z)
        k0, c0 = k.astype(np.int32), c.astype(np.int32)
        tk, tc = (k - k0).astype(np.float32), (c - c0).astype(np.float32)
        a = A[k0, c0] * (1 - tc) + A[k0, c0 + 1] * tc
        b = A[k0 + 1, c0] * (1 - tc) + A[k0 + 1, c0 + 1] * tc
        return a * (1 - tk) + b * tk


def render(cv, cam, height, near, far, sun, slices=600, supersample=2, shadow_steps=28,
           shadow_reach=None, shadow_soft=0.03, occlusion=0.0, occlusion_radius=6,
           occlusion_depth=10, pixel_normals=True):
    """Renders `height(x, z)` (world units, vectorised, float32) between depths near..far.

    Returns a View at the canvas' size. `sun` is a unit direction (Camera.sun); shadows are
    marched toward it over the field (up to `shadow_reach` world units); `occlusion` > 0 darkens
    hollows and the feet of walls, where the ground round a point stands above it."""
    ss = supersample
    W, H = cv.w * ss, cv.h * ss
    depths = _slices(near, far, slices)
    sx = (np.arange(W, dtype=np.float32) + 0.5) / ss                 # screen column (picture px)
    X = ((sx[None, :] - cam.cx) * depths[:, None] / cam.focal).astype(np.float32)
    Z = np.repeat(depths[:, None], W, axis=1)
    Hh = np.asarray(height(X, Z), np.float32)
    grid = _Grid(cam, ss, depths, W)
    Y = (cam.hz + (cam.height - Hh) * cam.focal / Z) * ss             # screen row, supersampled

    # slopes of the field from the grid itself: across a row x changes at fixed depth; down a
    # column both depth and x change
    dxw = depths / (cam.focal * ss)
    hx = np.gradient(Hh, axis=1) / dxw[:, None]
    dk = np.gradient(depths)
    xk = (sx[None, :] - cam.cx) / cam.focal * dk[:, None]
    hz_ = (np.gradient(Hh, axis=0) - hx * xk) / dk[:, None]
    N = np.stack([-hx, np.ones_like(hx), -hz_], -1)
    N /= np.linalg.norm(N, axis=-1, keepdims=True)

    # sunlight: march toward the sun over the field at half resolution, keeping how closely
    # the ray skims the ground, for soft edges
    reach = shadow_reach or (far - near) * 0.25
    lit = np.ones_like(Hh)
    if shadow_steps:
        Xs, Zs, Hs = X[::2, ::2], Z[::2, ::2], Hh[::2, ::2]
        ls = np.ones_like(Hs)
        step0 = reach / shadow_steps ** 1.5
        for s in range(1, shadow_steps + 1):
            dist = step0 * s ** 1.5
            px, py, pz = Xs + sun[0] * dist, Hs + sun[1] * dist, Zs + sun[2] * dist
            gap = py - grid.sample(Hh, px, pz)
            ls = np.minimum(ls, np.clip(gap / (shadow_soft * dist) + 0.3, 0, 1))
        lit = np.repeat(np.repeat(ls, 2, 0), 2, 1)[:Hh.shape[0], :Hh.shape[1]]
        lit = P.gblur(lit, 1.0)
    open_ = np.ones_like(Hh)
    if occlusion > 0:
        # the ground round each point, in the picture's own scale: nearby hollows and the feet
        # of walls lie below their surroundings
        around = P.box(Hh, occlusion_depth, occlusion_radius * ss)
        deeper = np.maximum(around - Hh, 0) / (dxw[:, None] * 40 * ss)
        open_ = np.clip(1 - occlusion * deeper, 0, 1)

    # per column, from the nearest slice back, the highest row reached so far
    G = np.minimum.accumulate(Y[::-1], axis=0)[::-1]
    rows = np.arange(H, dtype=np.float32) + 0.5
    idx = np.empty((H, W), np.int32)
    for x in range(W):
        idx[:, x] = np.searchsorted(G[:, x], rows, side="right") - 1
    covered = idx >= 0
    k = np.clip(idx, 0, slices - 1)
    cols = np.arange(W)[None, :]
    # how far down the face between this slice and the next nearer one the pixel lies
    k1 = np.minimum(k + 1, slices - 1)
    y0, y1 = Y[k, cols], Y[k1, cols]
    down = np.clip((rows[:, None] - y0) / np.maximum(y1 - y0, 1e-6), 0, 1)
    t = np.where(y1 > y0 + 1e-6, down, 0).astype(np.float32)

    def full(A):
        A0, A1 = A[k, cols], A[k1, cols]
        tt = t if A.ndim == 2 else t[..., None]
        return A0 * (1 - tt) + A1 * tt

    v = View()
    v.cv = cv

    px, pz, hp, Np = full(X), full(Z), full(Hh), full(N)
    if pixel_normals:
        # steep faces seen head-on span many rows between two slices: there the relief comes
        # from the field itself at each pixel's ground point, not from the slices around it
        m = covered & (y1 - y0 > 1.5 * ss)
        xs_, zs_ = px[m], pz[m]
        e = np.maximum(zs_ / (cam.focal * ss), 0.25).astype(np.float32)
        # (the height itself stays interpolated down the face: on a wall it is the height of
        # the face at that row, where the field would give the top or the foot)
        h0 = np.asarray(height(xs_, zs_), np.float32)
        gx = (np.asarray(height(xs_ + e, zs_), np.float32) - h0) / e
        gz = (np.asarray(height(xs_, zs_ + e), np.float32) - h0) / e
        Np[m] = np.stack([-gx, np.ones_like(gx), -gz], -1)
    Np /= np.linalg.norm(Np, axis=-1, keepdims=True)
    v.x, v.z, v.h, v.normal = _down(px, ss), _down(pz, ss), _down(hp, ss), _down(Np, ss)
    v.normal /= np.linalg.norm(v.normal, axis=-1, keepdims=True)
    v.lit, v.open = _down(full(lit), ss), _down(full(open_), ss)
    v.hk = _down(Hh[k, cols], ss)  # the height of the slice that covers the pixel (a wall's top)
    v.diffuse = np.clip(v.normal @ np.asarray(sun, np.float32), 0, 1)
    v.cover = _down(covered.astype(np.float32), ss)
    v.alpha = v.cover
    ys = G[0] / ss
    v.ys = np.append(ys[::ss], ys[-1]).astype(np.float32)[:cv.w + 1]
    v.sun = np.asarray(sun, np.float32)
    return v


def _down(a, ss):
    """Box-filters a supersampled buffer back to the picture's size."""
    if ss == 1:
        return a
    h, w = a.shape[0] // ss, a.shape[1] // ss
    a = a[:h * ss, :w * ss]
    if a.ndim == 2:
        return a.reshape(h, ss, w, ss).mean(axis=(1, 3)).astype(np.float32)
    return a.reshape(h, ss, w, ss, a.shape[2]).mean(axis=(1, 3)).astype(np.float32)


def layer(view, depth, rgb):
    """The rendered terrain as a painter Layer, so trees and haze go on as on any other."""
    L = P.Layer(view.cv, view.ys, depth)
    L.rgb = np.asarray(rgb, np.float32)
    # coverage from the render; the mask of the ridge line would cut the terrain's own edges
    cover = view.cover
    L.alpha = cover
    L.mask = cover
    return L


def shade(view, lit, shade_col, sky, ambient=0.35, sky_amount=0.3):
    """Sunlit and shaded colour of a surface: lit colour where the sun falls on it square,
    the shade colour (lit by the sky's blue) where it faces away or lies in shadow, hollows
    darker still."""
    sunk = view.diffuse * view.lit
    base = P.lerp(shade_col, lit, np.clip(sunk, 0, 1) ** 0.8)
    up = np.clip(view.normal[..., 1], 0, 1)
    base = base + P.col(sky)[None, None, :] * (sky_amount * up * (1 - sunk))[..., None]
    return base * (ambient + (1 - ambient) * view.open)[..., None]


def aerial(view, rgb, haze, near, far, amount=0.6, power=1.0, floor_mist=None):
    """Distance fades a colour toward the haze; `floor_mist` (height, depth, amount) lays
    mist in the valleys below a height."""
    t = np.clip((view.z - near) / max(far - near, 1), 0, 1) ** power
    out = P.lerp(rgb, haze, t * amount)
    if floor_mist is not None:
        mh, md, ma = floor_mist
        m = smoothstep(mh, mh - md, view.h) * ma
        out = P.lerp(out, haze, m)
    return out


def scatter(layer, view, rnd, count, draw, size, rows, x_span=(0, None), flat=0.9, below=None,
            **kw):
    """Stands `count` objects on the rendered ground between two picture rows, only where it is
    open and level (normal up at least `flat`, and the height under `below` when given), back to
    front, each sized for its distance: `size` pixels at the first row's depth, more nearer."""
    cv = layer.cv
    s, c = P.surface(cv.w, cv.h)
    x1 = x_span[1] if x_span[1] is not None else cv.w
    items = []
    for _ in range(count):
        x, y = rnd.uniform(x_span[0], x1), rnd.uniform(*rows)
        xi, yi = int(np.clip(x, 0, cv.w - 1)), int(np.clip(y, 0, cv.h - 1))
        if view.cover[yi, xi] < 0.99 or view.normal[yi, xi, 1] < flat:
            continue
        if below is not None and view.h[yi, xi] > below:
            continue
        items.append((y, x, float(view.z[yi, xi])))
    items.sort()
    z0 = view.z[int(rows[0]), :].mean()
    for y, x, z in items:
        draw(c, x, y, size * min(z0 / max(z, 1), 3.5) * rnd.uniform(0.7, 1.3), **kw)
    layer.overlay(P.to_array(s).astype(np.float32) / 255)


def soften(view, radius):
    """Smooths the normals over a few pixels, for a painted surface rather than a grainy one:
    the thin slivers of faces turned away, that flicker from column to column, merge into the
    face around them."""
    n = P.gblur(view.normal, radius)
    view.normal = n / np.linalg.norm(n, axis=-1, keepdims=True)
    view.diffuse = np.clip(view.normal @ view.sun, 0, 1)
