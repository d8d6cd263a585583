"""The eighteen level backgrounds: six lands of the kingdom (A meadows, B autumn woods, C the
coast, D the snowy peaks, E the red desert, F the enchanted north), each in three variants that
differ in time of day, weather and composition.

Each recipe paints one 800 x 600 picture with the painter, back to front. Every land keeps its
light on one side in its first variant and moves it in the others, so the three never share a
mood."""
import math

import cairo
import numpy as np

import props

import noise
import painter as P
import terrain as T
from painter import Canvas, Layer, Light, col, lerp
from noise import smoothstep as smoothstep_


def _green(k):
    """Meadow greens, lit and shaded, warm toward the light."""
    return ((0.56, 0.74, 0.30), (0.14, 0.30, 0.12)) if k == 0 else ((0.46, 0.66, 0.26), (0.10, 0.24, 0.10))


def hills(cv, rnd, light, base, amp, period, depth, lit, shade, haze, haze_amt, mist=0.0,
          kind="hills", mottle=0.35, crest=0.22, face=0.55, knolls=()):
    """A band of rolling hills; knolls: (column, top row, half width) rises on its crest, for
    something to stand on."""
    ys = P.ridge(rnd, cv.w, base, amp, kind, period)
    x = np.arange(cv.w + 1, dtype=np.float32)
    for kx, top, half in knolls:
        u = np.clip(np.abs(x - kx) / half, 0, 1)
        rise = top + (ys - top) * (3 * u * u - 2 * u ** 3) ** 0.8
        ys = np.minimum(ys, rise + (noise.fbm1(rnd, cv.w + 1, 12, octaves=3) - 0.5) * 3)
    L = Layer(cv, ys, depth)
    m = noise.fbm2(rnd, cv.h, cv.w, 90, octaves=5, aspect=2.0)
    g = noise.fbm2(rnd, cv.h, cv.w, 4, octaves=2, aspect=0.4)
    f = np.clip(L.facing(light, falloff=140, gain=2.5) * 0.5 + L.relief(light, rnd, period * 0.5), -1, 1)
    L.paint_ground(light, lit, shade, facing=f, mottle=m, mottle_amount=mottle, face_amount=face,
                   crest=crest, grain=g, grain_amount=0.05)
    return L


def mountains(cv, rnd, light, hz, peaks, rock, snow, haze, depth=0.0, sun=None, cam_h=80.0,
              rough=0.5, snow_line=0.5, snow_cover=0.5, foot=None, haze_amount=0.45, mist=0.5,
              bottom=None, sky=(0.30, 0.40, 0.70), detail=1.0):
    """A range of peaks, modelled as ground and rendered in perspective: each peak a steep
    pyramid with its ridges (aretes) running down from the summit, ribbed and gullied by eroded
    noise, lit by the sun with the shadows the ridges throw, snow held on the gentler slopes
    above the snow line and fading into the haze with distance.

    peaks: (column, summit row, half width in pixels, depth) each, in picture terms. rock and
    snow: (lit, shade) colours; foot: (lit, shade, height fraction) for green lower slopes;
    snow_line: the height (fraction of the highest summit) where snow begins to stay."""
    cam = T.Camera(hz, cam_h)
    pl = noise.Plane(rnd)
    specs = []
    for sx, top, half, z in peaks:
        x, h = cam.ground(sx, top, z)
        specs.append((x, z, half * z / cam.focal, h, rnd.uniform(0, 2 * math.pi), rnd.uniform(0.18, 0.3)))
    zs = [p[1] for p in specs]
    near, far = min(zs) * 0.45, max(zs) * 1.5
    top_h = max(p[3] for p in specs)
    mean_r = float(np.mean([p[2] for p in specs]))
    z_mid = float(np.mean(zs))

    def height(x, z):
        env = np.zeros(np.broadcast(x, z).shape, np.float32)
        for px, pz, r, ph, rot, lobes in specs:
            dx, dz = x - px, (z - pz) * 0.9
            d = np.sqrt(dx * dx + dz * dz)
            dm = d * (1 + lobes * np.cos(3 * np.arctan2(dz, dx) + rot)) / r
            env = np.maximum(env, ph * np.clip(1 - dm, 0, None) ** 1.3)
        # the body of the range behind and between the peaks
        crest = z_mid * 1.1 + pl.fbm(x, 0 * x, mean_r * 4, 3) * mean_r
        body = (top_h * 0.5 * np.exp(-((z - crest) / mean_r) ** 2)
                * (0.6 + 0.8 * pl.fbm(x, z, mean_r * 2, 3)))
        env = np.maximum(env, body)
        w = pl.fbm(x, z, mean_r * 0.35, 3) * mean_r * 0.15
        ribs = pl.ridged(x + w, z - w, mean_r * 0.6, octaves=int(5 + 2 * detail), sharp=2.0)
        ero = pl.eroded(x, z + 9e3, mean_r * 0.45, octaves=int(6 + 2 * detail))
        return env * (1 - rough + rough * ribs) + top_h * 0.1 * ero * (0.3 + env / top_h) - top_h * 0.06

    s = cam.sun(light) if sun is None else np.asarray(sun, np.float32) / np.linalg.norm(sun)
    v = T.render(cv, cam, height, near, far, s, slices=560, shadow_steps=28,
                 shadow_reach=mean_r * 2.5, occlusion=1.0)
    up = v.normal[..., 1]
    n = pl.fbm(v.x, v.z, mean_r * 0.12, 4)
    rgb = T.shade(v, rock[0], rock[1], sky)
    if foot is not None:
        low = smoothstep_(foot[2] * top_h * 1.3, foot[2] * top_h * 0.7, v.h + n * top_h * 0.1)
        low = low * smoothstep_(0.55, 0.8, up)
        rgb = lerp(rgb, T.shade(v, foot[0], foot[1], sky), low)
    line = snow_line * top_h
    held = up + (v.h - line) / (top_h * (1.2 - snow_cover)) + n * 0.3
    cover = smoothstep_(0.45, 0.62, held) * smoothstep_(line * 0.8, line * 1.1, v.h + n * top_h * 0.12)
    rgb = lerp(rgb, T.shade(v, snow[0], snow[1], sky, ambient=0.6, sky_amount=0.25), cover)
    rgb = T.aerial(v, rgb, haze, near, far, haze_amount,
                   floor_mist=(top_h * 0.18, top_h * 0.2, mist) if mist else None)
    L = T.layer(v, depth, rgb)
    if bottom is not None:
        L.alpha = L.alpha * smoothstep_(bottom + 1.5, bottom - 1.5, cv.ys)
    return L


def peak_row(rnd, count, rows, depths, half=(120, 220), xs=(-40, 840)):
    """Peaks spread along the picture for mountains(): summits between two rows, at depths
    between two distances, each about evenly spaced but none on a grid."""
    out = []
    for k in range(count):
        u = (k + 0.5 + rnd.uniform(-0.3, 0.3)) / count
        out.append((xs[0] + (xs[1] - xs[0]) * u, rnd.uniform(*rows), rnd.uniform(*half),
                    rnd.uniform(*depths)))
    return out


def leaf_set(base, light_tint=(1.0, 0.95, 0.7), shade_tint=(0.05, 0.1, 0.12)):
    b = col(base)
    return (tuple(lerp(b, shade_tint, 0.55)), tuple(b), tuple(lerp(b, light_tint, 0.45)))


def side_ridge(cv, rnd, side, y_edge, reach, bottom=640, rough=14.0):
    """A hill rising at one side of the picture (side -1 left, +1 right), out of the foreground,
    to frame the view: y_edge at the picture's edge, gone `reach` pixels in."""
    x = np.arange(cv.w + 1, dtype=np.float32)
    d = x if side < 0 else cv.w - x
    prof = np.clip(1 - d / reach, 0, 1) ** 1.6
    ys = bottom - (bottom - y_edge) * (prof * 0.9 + 0.1 * np.sqrt(prof))
    return ys + (noise.fbm1(rnd, cv.w + 1, 70, octaves=4) - 0.5) * rough


def finish(cv, rnd, bloom=0.25, vignette=0.3, threshold=0.85):
    P.bloom(cv, threshold, 14, bloom)
    P.vignette(cv, vignette)
    P.grain(cv, rnd, 0.008)
    return cv.result()


LEAF_GREEN = leaf_set((0.22, 0.46, 0.14))
LEAF_SPRING = leaf_set((0.34, 0.58, 0.18))
LEAF_PINE = ((0.04, 0.14, 0.10), (0.10, 0.30, 0.18), (0.30, 0.50, 0.30))
AUTUMN = [leaf_set(c) for c in ((0.85, 0.38, 0.06), (0.78, 0.16, 0.06), (0.92, 0.62, 0.10),
                                 (0.62, 0.26, 0.08), (0.55, 0.50, 0.12))]


def autumn_tree(c, x, y, s, light, jitter):
    tree_i = int(jitter.integers(0, len(AUTUMN)))
    P.tree_round(c, x, y, s, light, AUTUMN[tree_i], jitter=jitter)


def flowers(layer, rnd, count, colours, y_span, size=1.6):
    """Wildflowers dotted over a meadow, bigger nearer the viewer."""
    s, c = P.surface(layer.cv.w, layer.cv.h)
    for _ in range(count):
        x = rnd.uniform(0, layer.cv.w)
        dy = rnd.uniform(*y_span)
        y = layer.ys[int(x)] + dy
        r = size * (0.5 + dy / max(y_span[1], 1))
        colour = colours[int(rnd.integers(0, len(colours)))]
        c.arc(x, y, r, 0, 2 * math.pi)
        c.set_source_rgba(*colour, 0.9)
        c.fill()
    layer.overlay(P.to_array(s).astype(np.float32) / 255)


# ---------------------------------------------------------------- A: the meadows

def A1():
    """Spring morning: the sun low on the left over blue peaks, cumulus drifting, a river winding
    down a valley of fields and hedges between green hills, their trees' shadows reaching right."""
    cv = Canvas()
    rnd = np.random.default_rng(101)
    light = Light(130, 110, (1.0, 0.94, 0.80), (0.30, 0.40, 0.60), 0.45)
    P.sky(cv, [(0, (0.19, 0.40, 0.78)), (0.55, (0.42, 0.62, 0.88)), (1.0, (0.80, 0.87, 0.93))], 320)
    P.sun_glow(cv, light, 150, 0.22)
    P.sun_glow(cv, light, 520, 0.12)
    P.sun_disc(cv, light.x, light.y, 20)
    P.cumulus(cv, rnd, light, [(350, 150, 240, 80), (620, 105, 180, 60), (770, 210, 170, 50),
                              (520, 255, 120, 26)], (1.0, 0.98, 0.94), (0.60, 0.66, 0.80))
    haze = (0.76, 0.84, 0.92)
    far = mountains(cv, rnd, light, 335, peak_row(rnd, 9, (185, 255), (9000, 14000), (110, 190)),
                    ((0.58, 0.60, 0.74), (0.24, 0.29, 0.48)), ((1.0, 0.99, 0.97), (0.62, 0.68, 0.88)),
                    haze, sun=(-0.7, 0.55, -0.2), snow_line=0.55, snow_cover=0.4,
                    foot=((0.46, 0.58, 0.44), (0.22, 0.32, 0.34), 0.3), haze_amount=0.35, mist=0.6,
                    bottom=346)
    far.commit()
    foot = hills(cv, rnd, light, 336, 26, 150, 0.15, (0.40, 0.56, 0.40), (0.20, 0.32, 0.30), haze, 0)
    P.forest_band(foot, rnd, light, 6, leaf_set((0.18, 0.36, 0.20)), depth=20, density=0.9, cover=0.3)
    foot.haze(haze, 0.35, mist=0.4, mist_depth=30)
    foot.commit()
    valley = hills(cv, rnd, light, 352, 6, 260, 0.3, (0.56, 0.74, 0.30), (0.24, 0.42, 0.16), haze, 0,
                   mottle=0.2)
    P.patchwork(valley, rnd, 350, [(0.66, 0.78, 0.30), (0.42, 0.64, 0.22), (0.80, 0.76, 0.36),
                                   (0.50, 0.70, 0.28), (0.34, 0.54, 0.18)], (0.14, 0.28, 0.10),
                cx=480, rows=10, cols=16)
    P.river(valley, rnd, [(560, 354), (500, 380), (560, 420), (430, 480), (520, 560), (420, 620)],
            [3, 10, 22, 40, 70, 110], (0.36, 0.56, 0.86), (0.80, 0.87, 0.93))
    P.scatter(valley, rnd, 30, P.tree_round, 16, y_span=(8, 150), x_span=(150, 700), light=light,
              leaf=LEAF_GREEN, jitter=rnd)
    valley.haze(haze, 0.12, mist=0.2, mist_depth=80)
    valley.commit()
    for side, y_edge, reach, d in ((1, 380, 330, 0.6), (-1, 330, 420, 0.9)):
        ys = side_ridge(cv, rnd, side, y_edge, reach)
        L = Layer(cv, ys, d)
        f = np.clip(L.facing(light, falloff=150, gain=2.5) * 0.6 + L.relief(light, rnd, 110), -1, 1)
        L.paint_ground(light, (0.62, 0.80, 0.30), (0.14, 0.32, 0.12), facing=f, face_amount=0.55,
                       crest=0.22, mottle=noise.fbm2(rnd, cv.h, cv.w, 80), mottle_amount=0.25)
        x_span = (0, reach * 0.8) if side < 0 else (cv.w - reach * 0.8, cv.w)
        P.scatter(L, rnd, 7, P.tree_round, 30 + 40 * d, y_span=(4, 90), x_span=x_span, light=light,
                  leaf=LEAF_SPRING, jitter=rnd)
        flowers(L, rnd, 260, [(1, 1, 0.85), (1.0, 0.85, 0.2), (0.95, 0.55, 0.75)], (10, 200))
        L.haze(haze, 0.05 * (1 - d))
        L.commit()
    return finish(cv, rnd)


def A2():
    """High summer after a shower: towering clouds lit from the upper right, rolling patchwork
    hills round a bright lake, a windmill on the crest at the left."""
    cv = Canvas()
    rnd = np.random.default_rng(102)
    light = Light(760, -40, (1.0, 0.97, 0.88), (0.35, 0.45, 0.65), 0.8)
    P.sky(cv, [(0, (0.10, 0.34, 0.74)), (0.6, (0.34, 0.60, 0.90)), (1.0, (0.70, 0.84, 0.95))], 300)
    P.sun_glow(cv, light, 300, 0.25)
    P.cumulus(cv, rnd, light, [(170, 240, 300, 170), (560, 210, 260, 130), (760, 270, 150, 60),
                              (380, 90, 120, 30)], (1.0, 1.0, 0.98), (0.52, 0.58, 0.72))
    haze = (0.70, 0.82, 0.94)
    far = hills(cv, rnd, light, 305, 22, 160, 0.0, (0.45, 0.58, 0.62), (0.30, 0.42, 0.52), haze, 0.3,
                kind="hills")
    far.haze(haze, 0.45, mist=0.3)
    far.commit()
    mid = hills(cv, rnd, light, 330, 24, 220, 0.3, (0.48, 0.70, 0.26), (0.22, 0.40, 0.16), haze, 0.2)
    P.forest_band(mid, rnd, light, 7, LEAF_GREEN, depth=12, density=0.8)
    mid.haze(haze, 0.2, mist=0.2)
    mid.commit()
    P.water(cv, rnd, 352, 430, tint=(0.16, 0.34, 0.52), light=light, glitter=0.3, ripple=0.5)
    for k, (base, amp, per, d) in enumerate(((420, 40, 240, 0.55), (500, 50, 300, 0.85))):
        L = hills(cv, rnd, light, base, amp, per, d, (0.64, 0.82, 0.32), (0.18, 0.38, 0.12), haze, 0)
        # hedgerows and fields: bands of colour across the slope
        fields = noise.fbm2(rnd, cv.h, cv.w, 70, octaves=2, aspect=2.5)
        L.tint_by((0.80, 0.74, 0.30), smoothstep_(0.62, 0.66, fields) * 0.45 * L.mask)
        if k == 0:
            P.draw_on(L, props.windmill, 120, float(L.ys[120]) + 4, 88, light, 0.12)
        P.groves(L, rnd, 5, 6, 30 + 30 * d, P.tree_round, 20 + 44 * d, y_span=(6, 60 + 50 * d),
                 lone=3, light=light, leaf=LEAF_SPRING, jitter=rnd)
        L.haze(haze, 0.08 * (1 - d))
        L.commit()
    return finish(cv, rnd, bloom=0.2)


def A3():
    """Golden evening: the sun setting on the right, mist filling the valley, hills and trees
    dark against the glow with lit rims, a castle on a far hill to the left."""
    cv = Canvas()
    rnd = np.random.default_rng(103)
    light = Light(640, 300, (1.0, 0.72, 0.36), (0.30, 0.22, 0.40), 0.08)
    P.sky(cv, [(0, (0.20, 0.24, 0.50)), (0.45, (0.62, 0.44, 0.55)), (0.8, (0.98, 0.66, 0.40)),
               (1.0, (1.0, 0.84, 0.52))], 320)
    P.sun_glow(cv, light, 120, 0.4)
    P.sun_glow(cv, light, 420, 0.2)
    P.sun_disc(cv, light.x, light.y, 24, (1.0, 0.92, 0.7))
    P.cloud_deck(cv, rnd, light, 120, 240, 0.55, (1.0, 0.70, 0.45), (0.42, 0.30, 0.48), alpha=0.9)
    haze = (0.98, 0.74, 0.50)
    layers = ((318, 20, 200, 0.0, (0.70, 0.50, 0.52), (0.55, 0.40, 0.48)),
              (350, 34, 240, 0.35, (0.50, 0.36, 0.30), (0.32, 0.24, 0.30)),
              (410, 50, 280, 0.65, (0.42, 0.32, 0.16), (0.18, 0.15, 0.16)),
              (500, 60, 320, 0.95, (0.36, 0.28, 0.10), (0.10, 0.09, 0.08)))
    for k, (base, amp, per, d, lit, shade) in enumerate(layers):
        L = hills(cv, rnd, light, base, amp, per, d, lit, shade, haze, 0, crest=0.5, face=0.35,
                  knolls=((150, 300, 150),) if k == 1 else ())
        if k == 1:
            # the castle stands on its rock at the top of the rise, its walls down among the
            # crags and the trees round its foot
            P.draw_on(L, props.castle, 150, float(L.ys[150]) + 15, 104, (0.66, 0.44, 0.40),
                      (0.38, 0.26, 0.34), (0.32, 0.20, 0.30), light, glow=0.9)
            P.draw_on(L, props.crag, 150, float(L.ys[150]) + 22, 124, 26, lit, shade, light, rnd)
            P.scatter(L, rnd, 18, P.tree_round, 20, y_span=(14, 34), x_span=(70, 230), light=light,
                      leaf=((0.14, 0.10, 0.12), (0.24, 0.16, 0.16), (0.70, 0.46, 0.26)),
                      jitter=rnd, backlit=True)
        if k >= 2:
            P.groves(L, rnd, 4, 5, 40, P.tree_round, 26 + 50 * d, y_span=(6, 50 + 40 * d), lone=2,
                     light=light, leaf=((0.05, 0.04, 0.05), (0.10, 0.07, 0.07), (0.62, 0.36, 0.12)),
                     jitter=rnd, backlit=True)
        L.haze(haze, 0.5 * (1 - d) ** 1.5, mist=0.5 * (1 - d), mist_depth=60)
        L.commit()
        if k == 1:
            P.mist_band(cv, rnd, 392, 22, (1.0, 0.80, 0.58), 0.5)
    return finish(cv, rnd, bloom=0.35, vignette=0.35, threshold=0.75)


# ---------------------------------------------------------------- B: the autumn woods

def B1():
    """Autumn afternoon: light from the upper right, thin cirrus, hills clothed in woods of
    orange, red and gold, meadows gone tawny between them, leaves on the grass in front."""
    cv = Canvas()
    rnd = np.random.default_rng(201)
    light = Light(700, 80, (1.0, 0.90, 0.70), (0.35, 0.30, 0.50), 0.5)
    P.sky(cv, [(0, (0.16, 0.36, 0.70)), (0.6, (0.44, 0.62, 0.86)), (1.0, (0.86, 0.86, 0.84))], 330)
    P.sun_glow(cv, light, 200, 0.3)
    P.sun_disc(cv, light.x, light.y, 18)
    P.cloud_deck(cv, rnd, light, 40, 170, 0.45, (1.0, 0.96, 0.9), (0.70, 0.72, 0.84), alpha=0.7,
                 period=120, aspect=5)
    haze = (0.80, 0.80, 0.84)
    far = hills(cv, rnd, light, 320, 40, 200, 0.0, (0.62, 0.54, 0.56), (0.46, 0.42, 0.52), haze, 0)
    P.forest_band(far, rnd, light, 6, [leaf_set((0.66, 0.44, 0.34)), leaf_set((0.60, 0.50, 0.40))],
                  depth=30, cover=0.3)
    far.haze(haze, 0.45, mist=0.3)
    far.commit()
    for k, (base, amp, per, d) in enumerate(((360, 44, 230, 0.3), (425, 56, 270, 0.6), (515, 60, 320, 0.9))):
        L = hills(cv, rnd, light, base, amp, per, d, (0.70, 0.66, 0.30), (0.26, 0.24, 0.10), haze, 0)
        if k < 2:
            P.forest_band(L, rnd, light, 8 + 8 * d, AUTUMN, depth=30 + 50 * d, density=1.0, cover=0.38)
        P.groves(L, rnd, 3, 4, 30 + 30 * d, autumn_tree, 22 + 44 * d, y_span=(6, 60 + 50 * d),
                 lone=2, light=light, jitter=rnd)
        if k == 2:
            flowers(L, rnd, 300, [(0.9, 0.5, 0.1), (0.7, 0.2, 0.05), (0.95, 0.75, 0.2)], (10, 120), 2.2)
        L.haze(haze, 0.2 * (1 - d), mist=0.15 * (1 - d))
        L.commit()
    return finish(cv, rnd)


def B2():
    """A misty autumn morning: a pale sun through fog, and ridge after ridge of woods fading
    into it, the nearest trees dark and sharp."""
    cv = Canvas()
    rnd = np.random.default_rng(202)
    light = Light(260, 200, (1.0, 0.92, 0.78), (0.60, 0.55, 0.55), 0.25)
    fog = (0.86, 0.82, 0.76)
    P.sky(cv, [(0, (0.60, 0.62, 0.66)), (0.7, (0.84, 0.80, 0.74)), (1.0, fog)], 330)
    P.sun_glow(cv, light, 160, 0.16, (1.0, 0.9, 0.7))
    P.sun_disc(cv, light.x, light.y, 20, (1.0, 0.96, 0.86), halo=0.5)
    cv.put(fog, np.full((cv.h, cv.w), 0.25, np.float32))
    n = 6
    for k in range(n):
        d = k / (n - 1)
        base = 300 + 52 * k + 14 * d * d * k
        L = hills(cv, rnd, light, base, 30 + 14 * k, 180 + 30 * k, d, (0.62, 0.40, 0.20),
                  (0.26, 0.14, 0.08), fog, 0, face=0.3, crest=0.15)
        P.forest_band(L, rnd, light, 7 + 10 * d, AUTUMN[k % len(AUTUMN)], depth=30 + 50 * d,
                      density=0.9)
        if k >= n - 2:
            P.groves(L, rnd, 3, 4, 40, autumn_tree, 30 + 50 * d, y_span=(10, 80), light=light,
                     jitter=rnd)
        L.haze(fog, 0.85 * (1 - d) ** 1.3, mist=0.6 * (1 - d) + 0.1, mist_depth=50)
        L.commit()
    P.mist_band(cv, rnd, 560, 40, fog, 0.5)
    return finish(cv, rnd, bloom=0.3, vignette=0.25)


def B3():
    """Autumn twilight: the last orange along the horizon on the left, a crescent moon in a
    violet sky, a cottage with lit windows and its chimney smoking on the hill to the right."""
    cv = Canvas()
    rnd = np.random.default_rng(203)
    light = Light(60, 330, (1.0, 0.62, 0.35), (0.18, 0.16, 0.34), 0.05)
    P.sky(cv, [(0, (0.09, 0.08, 0.24)), (0.5, (0.30, 0.20, 0.42)), (0.85, (0.80, 0.42, 0.36)),
               (1.0, (1.0, 0.66, 0.40))], 340)
    P.stars(cv, rnd, 120, 0, 200, 0.7)
    P.moon(cv, rnd, 560, 90, 20, phase=0.7)
    P.sun_glow(cv, light, 260, 0.35)
    P.cloud_deck(cv, rnd, light, 200, 300, 0.4, (1.0, 0.55, 0.40), (0.25, 0.18, 0.32), alpha=0.8,
                 period=140, aspect=5)
    haze = (0.62, 0.40, 0.42)
    layers = ((340, 36, 220, 0.0, (0.40, 0.26, 0.34), (0.26, 0.18, 0.30)),
              (390, 44, 260, 0.45, (0.30, 0.18, 0.18), (0.14, 0.10, 0.16)),
              (470, 70, 300, 0.9, (0.22, 0.13, 0.10), (0.07, 0.05, 0.08)))
    for k, (base, amp, per, d, lit, shade) in enumerate(layers):
        L = hills(cv, rnd, light, base, amp, per, d, lit, shade, haze, 0, crest=0.45, face=0.3)
        leaf = ((0.06, 0.04, 0.06), (0.15, 0.08, 0.08), (0.46, 0.22, 0.12))
        P.forest_band(L, rnd, light, 8 + 8 * d, leaf, depth=30 + 30 * d, density=0.8)
        if k == 2:
            P.draw_on(L, props.cabin, 640, float(L.ys[640]) + 26, 130, light, glow=1.0,
                      wood=((0.32, 0.20, 0.14), (0.16, 0.10, 0.09)), smoke=0.6)
            P.groves(L, rnd, 2, 3, 30, P.tree_round, 70, y_span=(20, 60), light=light, leaf=leaf,
                     jitter=rnd)
        L.haze(haze, 0.45 * (1 - d) ** 1.5, mist=0.3 * (1 - d))
        L.commit()
    P.glows(cv, rnd, 40, (0, 420, 800, 600), (1.0, 0.85, 0.4), amount=0.5)
    return finish(cv, rnd, bloom=0.3, vignette=0.4, threshold=0.7)


# ---------------------------------------------------------------- C: the coast

def sea_layer(cv, rnd, light, horizon, tint, glitter, ripple):
    P.water(cv, rnd, horizon, tint=tint, light=light, glitter=glitter, ripple=ripple)


def headland(cv, rnd, light, hz, sun, cam_h=40.0, face_x=230.0, end_z=2600.0, top=120.0,
             chalk=((0.99, 0.97, 0.91), (0.52, 0.58, 0.72)),
             grass=((0.58, 0.78, 0.30), (0.22, 0.42, 0.16)), sea=(0.05, 0.28, 0.48)):
    """A chalk headland running away from the viewer along the right of the picture, modelled
    as ground: a sheer white face cut into ribs and gullies by the sea, banded with flint,
    under a cap of turf that ends in a sheer drop at the point; a wave-cut shelf with boulders
    at its foot, where the surf breaks in a line of foam, and the face mirrored in the wet sand
    and the water below it.

    Returns the layer; its `foot` holds, per column, the row where the face meets the sea."""
    cam = T.Camera(hz, cam_h)
    pl = noise.Plane(rnd)

    def coast(x, z):
        # how far inland of the cliff edge a point lies: bays and buttresses along the face
        bays = pl.fbm(z * 0.0 + 5.0, z, 420, 4) * 90 + (pl.ridged(x * 0.3, z, 110, 3) - 0.5) * 18
        return x - face_x - bays - np.maximum(z - end_z, 0) * 4.0

    def height(x, z):
        inland = coast(x, z)
        # the face drops sheer from the turf to a short slope of fallen chalk and the shelf
        land = top * smoothstep_(0, 6, inland) + pl.fbm(x, z, 300, 4) * 10 * smoothstep_(0, 40, inland)
        apron = top * 0.12 * np.clip(1 + inland / 18, 0, 1) ** 2
        shelf = -20 + 20.5 * smoothstep_(-70, -5, inland) + pl.fbm(x, z, 25, 3) * 3
        boulders = np.clip(pl.ridged(x, z, 14, 2) - 0.72, 0, 1) * 40 * smoothstep_(-45, -10, inland)
        cliff = np.where(inland > 0, land, np.where(inland > -18, apron, -1e3))
        return np.maximum(cliff, shelf + boulders).astype(np.float32)

    s = np.asarray(sun, np.float32) / np.linalg.norm(sun)
    v = T.render(cv, cam, height, 120, 20000, s, slices=700, shadow_steps=24, shadow_reach=800,
                 occlusion=0.8, occlusion_radius=4, occlusion_depth=8)
    inland = coast(v.x, v.z)
    T.soften(v, 2.0)
    up = v.normal[..., 1]
    # the face: chalk lit where it turns to the sun, flint bands along it, greyer low down
    face = T.shade(v, chalk[0], chalk[1], (0.40, 0.55, 0.85), ambient=0.55)
    band = smoothstep_(0.9, 0.98, np.sin(v.h / 3.2 + pl.fbm(v.x, v.z, 400, 2) * 2) * 0.5 + 0.5)
    band = band * smoothstep_(0.0, 0.3, pl.fbm(v.x, v.h * 8, 60, 2) + 0.2)
    face = face * (1 - 0.14 * band)[..., None]
    # rain has stained the chalk in long streaks down from the turf
    streak = smoothstep_(0.1, 0.45, pl.fbm(v.x, v.z, 70, 3))
    face = face * (1 - 0.08 * streak * smoothstep_(top * 0.3, top, v.h))[..., None]
    face = lerp(face, face * np.asarray((0.78, 0.80, 0.78), np.float32), smoothstep_(top * 0.35, 0, v.h))
    turf = T.shade(v, grass[0], grass[1], (0.3, 0.4, 0.6), ambient=0.6)
    on_top = smoothstep_(0.6, 0.85, up) * smoothstep_(top * 0.975, top * 0.99, v.h)
    rgb = lerp(face, turf, on_top)
    # the overhanging edge of the turf: a rim of grass a little way down the face
    lip = smoothstep_(top * 0.965, top * 0.98, v.h + pl.fbm(v.x, v.z, 10, 2) * 1.5) * (1 - on_top)
    under = smoothstep_(top * 0.93, top * 0.965, v.h) * (1 - lip) * (1 - on_top)
    rgb = lerp(rgb, lerp(grass[1], grass[0], 0.45), lip * 0.9)
    rgb = rgb * (1 - 0.18 * under)[..., None]      # the turf's overhang shades the face below it
    # the wave-cut shelf: wet sand and weed-dark boulders, darker still where the sea washes
    wet = T.shade(v, (0.62, 0.58, 0.50), (0.26, 0.25, 0.26), (0.3, 0.4, 0.6), sky_amount=0.08)
    low = smoothstep_(6, 1, v.h) * smoothstep_(-2, 4, inland + 60)
    rgb = lerp(rgb, wet, smoothstep_(4, 0.5, v.h))
    rgb = lerp(rgb, rgb * 0.72, low * smoothstep_(-60, 0, inland) * 0.6)
    rgb = T.aerial(v, rgb, (0.78, 0.88, 0.96), 120, 20000, 0.7, power=0.6)
    L = T.layer(v, 0.85, rgb)
    # the sea covers the shelf below its level; the surf breaks where the water meets rock
    above = smoothstep_(-0.6, 0.4, np.maximum(v.h, v.hk - 2))
    foam_noise = pl.fbm(v.x, v.z * 2.0, 12, 3)
    surf = smoothstep_(-3.5, -0.3, v.h) * (1 - above) * smoothstep_(-0.25, 0.2, foam_noise + 0.1)
    L.alpha = v.cover * np.clip(above + surf * 0.95, 0, 1)
    L.rgb = lerp(L.rgb, np.asarray((0.96, 0.98, 1.0), np.float32), surf * (1 - above))
    land = (v.cover > 0.5) & (above > 0.5)
    rows = np.where(land, np.arange(cv.h)[:, None], -1)
    L.foot = rows.max(axis=0)
    L.view = v
    return L


def rocky_point(cv, rnd, light, hz, side, sun, rock, sky, haze, surf_colour, stand_x,
                height=62.0, islets=()):
    """A rocky point running out into the sea from one side of the picture (side -1 left, +1
    right), and islets off the coast ((column, top row, half width, depth) each), modelled as
    ground: the seaward face broken into buttresses and ledges, boulders at its foot, surf
    breaking along the rock. Returns the layer and the row of the ground at column stand_x,
    where something can stand on the point."""
    cam = T.Camera(hz, 24.0)
    pl = noise.Plane(rnd)
    isl = []
    for sx, top, half, z in islets:
        ix, ih = cam.ground(sx, top, z)
        isl.append((ix, z, half * z / cam.focal, ih))

    def ground(x, z):
        inland = x * side - 90 - z * 0.12 - pl.fbm(z * 0.0 + 3.0, z, 200, 4) * 40
        rise = np.clip(inland / 120, 0, 1)
        point = (height * rise ** 0.7 * (0.75 + 0.35 * pl.ridged(x, z, 60, 4))
                 * smoothstep_(-4, 8, inland) - 30 * (1 - smoothstep_(-40, 0, inland)))
        h = np.maximum(point, -30 + 28 * smoothstep_(-40, -2, inland)
                       + np.clip(pl.ridged(x, z, 9, 2) - 0.7, 0, 1) * 30 * smoothstep_(-30, -5, inland))
        for ix, iz, r, ih in isl:
            d = np.sqrt((x - ix) ** 2 + ((z - iz) * 0.6) ** 2) / r
            h = np.maximum(h, ih * np.clip(1 - d ** 1.6, 0, 1) ** 0.6
                           * (0.7 + 0.4 * pl.ridged(x, z, r * 0.4, 3)) - 2)
        return h.astype(np.float32)

    s = np.asarray(sun, np.float32)
    v = T.render(cv, cam, ground, 80, 12000, s / np.linalg.norm(s), slices=640, shadow_steps=16,
                 shadow_reach=400, occlusion=0.6, occlusion_radius=3)
    T.soften(v, 1.5)
    rgb = T.shade(v, rock[0], rock[1], sky, ambient=0.6, sky_amount=0.25)
    rgb = T.aerial(v, rgb, haze, 80, 12000, 0.35, power=0.7)
    L = T.layer(v, 0.9, rgb)
    above = smoothstep_(-0.6, 0.4, np.maximum(v.h, v.hk - 2))
    surf = (smoothstep_(-4, -0.3, v.h) * (1 - above)
            * smoothstep_(-0.2, 0.2, pl.fbm(v.x, v.z * 2, 10, 3) + 0.1))
    L.alpha = v.cover * np.clip(above + surf, 0, 1)
    L.rgb = lerp(L.rgb, np.asarray(surf_colour, np.float32), surf * (1 - above))
    col = np.nonzero((v.cover[:, stand_x] > 0.5) & (v.h[:, stand_x] > height * 0.3))[0]
    return L, float(col.min()) if col.size else hz - 40.0


def C1():
    """A bright day on the coast: the sun high on the left, the sea glittering, white cliffs
    with green tops on the right, sails out on the water and gulls overhead."""
    cv = Canvas()
    rnd = np.random.default_rng(301)
    light = Light(180, 70, (1.0, 0.97, 0.88), (0.35, 0.45, 0.65), 0.7)
    hz = 330
    P.sky(cv, [(0, (0.12, 0.36, 0.76)), (0.6, (0.36, 0.62, 0.90)), (1.0, (0.78, 0.88, 0.96))], hz)
    P.sun_glow(cv, light, 220, 0.3)
    P.sun_disc(cv, light.x, light.y, 20)
    P.cumulus(cv, rnd, light, [(460, 180, 200, 60), (700, 130, 160, 50), (300, 290, 180, 30)],
              (1.0, 1.0, 0.97), (0.62, 0.70, 0.84))
    island = hills(cv, rnd, light, hz + 2, 20, 120, 0.0, (0.50, 0.62, 0.66), (0.40, 0.52, 0.62),
                   (0.78, 0.88, 0.96), 0)
    island.alpha *= smoothstep_(40, 70, cv.xs) * smoothstep_(300, 270, cv.xs)
    island.haze((0.78, 0.88, 0.96), 0.5)
    island.commit()
    P.water(cv, rnd, hz, tint=(0.05, 0.28, 0.48), light=light, glitter=0.9, ripple=1.2,
            mirror=40, fresnel_min=0.25)
    cliff = headland(cv, rnd, light, hz, sun=(-0.75, 0.55, -0.35))
    # the face mirrored in the calm water under it, broken by the ripples
    before = cv.rgb.copy()
    cliff.commit()
    foot = cliff.foot
    rows = np.arange(cv.h)[:, None]
    src = 2 * foot[None, :] - rows
    ok = (foot[None, :] > 0) & (rows > foot[None, :]) & (src > 0)
    wob = (noise.fbm2(rnd, cv.h, cv.w, 6, octaves=2, aspect=4.0) - 0.5) * 6
    sx = np.clip(np.arange(cv.w)[None, :] + wob.astype(int), 0, cv.w - 1)
    src = np.clip(src, 0, cv.h - 1)
    refl = cv.rgb[src, sx]
    fade = np.exp(-(rows - foot[None, :]) / 60.0) * ok * (1 - cliff.alpha)
    cv.rgb = cv.rgb * 1.0
    cv.put(lerp(before, refl, 0.55) * 0.9, fade * 0.6)
    s, c = P.surface(cv.w, cv.h)
    for bx, by, sz in ((220, hz + 26, 34), (390, hz + 16, 24), (120, hz + 60, 50)):
        props.sailboat(c, bx, by, sz, light)
    for gx, gy, sz in ((480, 120, 9), (520, 150, 7), (610, 95, 6)):
        props.gull(c, gx, gy, sz)
    cv.put_rgba(P.to_array(s).astype(np.float32) / 255)
    return finish(cv, rnd, bloom=0.3)


def C2():
    """A storm at sea: a low deck of cloud, rain sweeping in from the right, whitecaps on a
    grey-green sea, and the lighthouse standing on its rocks at the left, its lamp lit."""
    cv = Canvas()
    rnd = np.random.default_rng(302)
    light = Light(300, 60, (0.92, 0.94, 0.98), (0.20, 0.24, 0.30), 0.6, 0.6)
    hz = 350
    P.sky(cv, [(0, (0.18, 0.20, 0.26)), (0.7, (0.40, 0.44, 0.50)), (1.0, (0.62, 0.66, 0.70))], hz)
    P.cloud_deck(cv, rnd, light, -20, 260, 0.85, (0.62, 0.64, 0.70), (0.16, 0.17, 0.22), alpha=0.95,
                 period=200, aspect=2.5)
    # a shaft of light breaking through onto the sea
    beam = np.exp(-((cv.xs - 330 - (cv.ys - 100) * 0.25) / 60) ** 2) * smoothstep_(80, 340, cv.ys)
    cv.add((0.9, 0.92, 0.85), beam * 0.18)
    P.water(cv, rnd, hz, tint=(0.10, 0.20, 0.22), light=light, glitter=0.25, ripple=2.2, mirror=30, fresnel_min=0.3)
    caps = smoothstep_(0.70, 0.78, noise.fbm2(rnd, cv.h, cv.w, 14, octaves=4, aspect=4.0))
    cv.put((0.85, 0.90, 0.90), caps * smoothstep_(hz, 600, cv.ys) * 0.7)
    rocks, top_row = rocky_point(cv, rnd, light, hz, -1, (0.5, 0.55, -0.3),
                                 ((0.36, 0.36, 0.38), (0.07, 0.08, 0.10)), (0.22, 0.26, 0.32),
                                 (0.50, 0.55, 0.60), (0.88, 0.92, 0.92), 130, height=80.0)
    P.draw_on(rocks, props.lighthouse, 130, top_row + 8, 210, light, lamp=1.0, beam=0.8,
              beam_dir=1)
    rocks.commit()
    P.rain(cv, rnd, 700, alpha=0.22, slant=-0.3)
    P.haze_gradient(cv, hz, (0.55, 0.60, 0.64), 0.35, 60)
    return finish(cv, rnd, bloom=0.35, vignette=0.45, threshold=0.7)


def C3():
    """Sunset over the sea: the sun on the horizon, a path of fire across the water, rocky
    islets in silhouette and a lighthouse sweeping its beam on the headland at the right."""
    cv = Canvas()
    rnd = np.random.default_rng(303)
    hz = 340
    light = Light(420, hz - 8, (1.0, 0.70, 0.35), (0.25, 0.15, 0.35), 0.02)
    P.sky(cv, [(0, (0.16, 0.12, 0.36)), (0.45, (0.58, 0.26, 0.46)), (0.8, (0.98, 0.50, 0.30)),
               (1.0, (1.0, 0.78, 0.42))], hz)
    P.sun_glow(cv, light, 140, 0.45)
    P.sun_glow(cv, light, 460, 0.2)
    P.sun_disc(cv, light.x, light.y, 28, (1.0, 0.88, 0.6))
    P.cloud_deck(cv, rnd, light, 140, 290, 0.5, (1.0, 0.62, 0.40), (0.36, 0.18, 0.34), alpha=0.9,
                 period=150, aspect=5)
    P.water(cv, rnd, hz, tint=(0.14, 0.08, 0.18), light=light, glitter=1.0, ripple=1.0, mirror=60, fresnel_min=0.35)
    # the islets and the headland against the sun: dark on the faces toward the viewer, the sun
    # catching every edge that turns to it
    head, top_row = rocky_point(cv, rnd, light, hz, 1, (-0.05, 0.12, 1.0),
                                ((0.95, 0.52, 0.28), (0.09, 0.05, 0.09)), (0.30, 0.14, 0.30),
                                (0.70, 0.36, 0.34), (1.0, 0.74, 0.52), 705,
                                islets=[(120, 314, 45, 6000), (212, 329, 22, 7500),
                                        (575, 324, 30, 5200)])
    P.draw_on(head, props.lighthouse, 705, top_row + 10, 150, light, lamp=1.0, beam=1.0,
              beam_dir=-1, dark=True)
    head.commit()
    return finish(cv, rnd, bloom=0.4, vignette=0.4, threshold=0.7)


# ---------------------------------------------------------------- D: the snowy peaks

SNOW_PINE = (0.92, 0.95, 1.0)
SAGE = ((0.24, 0.26, 0.14), (0.44, 0.46, 0.26), (0.70, 0.70, 0.44))


def D1():
    """A clear winter morning in the peaks: sharp summits lit from the left, snowy pine woods,
    and a frozen lake mirroring the sky."""
    cv = Canvas()
    rnd = np.random.default_rng(401)
    light = Light(80, 90, (1.0, 0.96, 0.88), (0.40, 0.50, 0.72), 0.45)
    P.sky(cv, [(0, (0.12, 0.30, 0.66)), (0.6, (0.40, 0.60, 0.88)), (1.0, (0.82, 0.90, 0.98))], 300)
    P.sun_glow(cv, light, 200, 0.3)
    haze = (0.82, 0.88, 0.96)
    peaks = [(60, 150, 190, 9000), (250, 110, 230, 12000), (450, 175, 170, 8000),
             (640, 120, 220, 11000), (790, 170, 170, 8500), (350, 250, 200, 6500),
             (700, 270, 180, 6200), (120, 280, 160, 6000)]
    range_ = mountains(cv, rnd, light, 370, peaks, ((0.60, 0.58, 0.64), (0.16, 0.19, 0.34)),
                       ((1.0, 0.99, 0.96), (0.48, 0.58, 0.84)), haze, sun=(-0.8, 0.5, -0.1),
                       snow_line=0.25, snow_cover=0.7, haze_amount=0.4, bottom=392)
    range_.commit()
    P.water(cv, rnd, 390, 470, tint=(0.40, 0.52, 0.66), light=light, glitter=0.15, ripple=0.2)
    for k, (base, amp, d) in enumerate(((470, 30, 0.6), (540, 40, 0.9))):
        L = hills(cv, rnd, light, base, amp, 260, d, (1.0, 1.0, 1.0), (0.62, 0.70, 0.86), haze, 0,
                  mottle=0.15, crest=0.1)
        P.groves(L, rnd, 4, 5, 30 + 30 * d, P.tree_pine, 34 + 60 * d, y_span=(4, 40 + 60 * d), lone=2,
                 light=light, leaf=LEAF_PINE, snow=SNOW_PINE)
        L.haze(haze, 0.1 * (1 - d))
        L.commit()
    return finish(cv, rnd, bloom=0.25)


def D2():
    """Snowfall: a grey-white sky, the peaks half lost in it, pines standing in drifts and the
    flakes coming down."""
    cv = Canvas()
    rnd = np.random.default_rng(402)
    light = Light(500, 60, (0.96, 0.96, 1.0), (0.60, 0.64, 0.74), 0.7, 0.5)
    fog = (0.80, 0.82, 0.87)
    P.sky(cv, [(0, (0.54, 0.57, 0.64)), (1.0, fog)], 320)
    P.cloud_deck(cv, rnd, light, -20, 200, 0.7, (0.86, 0.87, 0.90), (0.56, 0.58, 0.66), alpha=0.8,
                 period=180, aspect=2.0)
    far = mountains(cv, rnd, light, 370, peak_row(rnd, 6, (130, 210), (8000, 13000), (150, 240)),
                    ((0.70, 0.72, 0.80), (0.40, 0.44, 0.56)), ((0.98, 0.98, 1.0), (0.66, 0.70, 0.82)),
                    fog, sun=(0.3, 0.8, -0.3), snow_line=0.15, snow_cover=0.8, haze_amount=0.7,
                    mist=0.8, bottom=400)
    far.commit()
    for k, (base, amp, d) in enumerate(((380, 30, 0.3), (450, 40, 0.6), (540, 40, 0.9))):
        L = hills(cv, rnd, light, base, amp, 240, d, (0.98, 0.98, 1.0), (0.70, 0.74, 0.84), fog, 0,
                  mottle=0.1, crest=0.05, face=0.3)
        P.groves(L, rnd, 4 + k, 5, 30 + 30 * d, P.tree_pine, 30 + 70 * d, y_span=(4, 40 + 60 * d),
                 lone=3, light=light, leaf=((0.10, 0.16, 0.18), (0.18, 0.28, 0.28), (0.34, 0.44, 0.44)),
                 snow=SNOW_PINE)
        L.haze(fog, 0.6 * (1 - d) ** 1.4, mist=0.2 * (1 - d))
        L.commit()
    P.snowfall(cv, rnd, 900)
    return finish(cv, rnd, bloom=0.15, vignette=0.25)


def D3():
    """Alpenglow: the sun gone below the right, the summits still burning pink, the valley in
    blue shadow under the first stars, a cabin's windows warm among the pines."""
    cv = Canvas()
    rnd = np.random.default_rng(403)
    light = Light(900, 200, (1.0, 0.56, 0.56), (0.20, 0.24, 0.46), 0.1)
    P.sky(cv, [(0, (0.05, 0.08, 0.24)), (0.6, (0.22, 0.28, 0.52)), (1.0, (0.72, 0.56, 0.66))], 310)
    P.stars(cv, rnd, 160, 0, 200, 0.8)
    haze = (0.46, 0.46, 0.66)
    far = mountains(cv, rnd, light, 380, peak_row(rnd, 6, (95, 190), (8000, 12000), (170, 250)),
                    ((0.90, 0.58, 0.58), (0.24, 0.26, 0.48)), ((1.0, 0.76, 0.72), (0.40, 0.44, 0.68)),
                    haze, sun=(0.85, 0.3, 0.35), snow_line=0.2, snow_cover=0.7, haze_amount=0.3,
                    mist=0.0, bottom=410, sky=(0.2, 0.24, 0.5))
    # only the summits still catch the sun
    glow = smoothstep_(250, 170, cv.ys)
    far.rgb = lerp(lerp(far.rgb, (0.34, 0.38, 0.62), 0.55), far.rgb, glow)
    far.haze(haze, 0.05, mist=0.6, mist_depth=90)
    far.commit()
    for k, (base, amp, d) in enumerate(((400, 30, 0.4), (470, 40, 0.7), (550, 40, 0.95))):
        L = hills(cv, rnd, light, base, amp, 240, d, (0.62, 0.66, 0.86), (0.24, 0.28, 0.50), haze, 0,
                  mottle=0.1, crest=0.1, face=0.25)
        if k == 1:
            P.draw_on(L, props.cabin, 620, float(L.ys[620]) + 22, 90, light, glow=1.0, snow=True,
                      wood=((0.30, 0.22, 0.22), (0.18, 0.14, 0.18)), smoke=0.5)
        P.groves(L, rnd, 4, 6, 30 + 30 * d, P.tree_pine, 30 + 70 * d, y_span=(4, 40 + 60 * d), lone=3,
                 light=light, leaf=((0.04, 0.06, 0.12), (0.08, 0.12, 0.20), (0.30, 0.26, 0.40)),
                 snow=(0.70, 0.74, 0.92))
        L.haze(haze, 0.25 * (1 - d), mist=0.2 * (1 - d))
        L.commit()
    return finish(cv, rnd, bloom=0.3, vignette=0.4, threshold=0.7)


# ---------------------------------------------------------------- E: the red desert

def mesas(cv, rnd, light, hz, buttes, rock, sand, haze, sun=None, cam_h=200.0, near=500.0,
          far=60000.0, strata=None, haze_amount=0.6, shadow_tint=(0.36, 0.26, 0.42)):
    """Buttes and mesas on a desert plain, modelled as ground and rendered in perspective: sheer
    walls on outlines cut into bays and spurs by erosion, so their faces are ribbed and
    gullied; a cap rock step on top; scree aprons at their feet; rock banded by strata; each
    butte throws its shadow on the sand and darkens the ground at its foot.

    buttes: (column, top row, half width in pixels, row of its foot) each, the foot below the
    horizon row hz, so nearer buttes stand lower in the picture. rock: (lit, shade); strata:
    a list of (lit, shade) bands from the foot up (default: the rock alone); sand: (lit,
    shade)."""
    cam = T.Camera(hz, cam_h)
    pl = noise.Plane(rnd)
    specs = []
    for sx, top, half, foot in buttes:
        z = cam.height * cam.focal / (foot - hz)
        x, h = cam.ground(sx, top, z)
        specs.append((x, z, half * z / cam.focal, h, rnd.uniform(0.9, 1.4)))

    def height(x, z):
        best = np.zeros(np.broadcast(x, z).shape, np.float32)
        for px, pz, r, ph, deep in specs:
            if np.all(np.abs(x - px) > r * 2.5):
                continue
            # the outline in plan: bays and spurs cut by the noise, gullies by the ridges
            wx = pl.fbm(x, z, r * 0.8, 4) * r * 0.35
            d = np.sqrt((x - px + wx) ** 2 + ((z - pz) * deep) ** 2) / r
            d = d + (pl.ridged(x, z, r * 0.5, 4) - 0.5) * 0.35
            # the sheer upper wall, the cap rock stepped back on top, and the slope of fallen
            # rock below the wall, spreading out and cut by gullies
            wall = smoothstep_(1.0, 0.94, d)
            cap = smoothstep_(0.66, 0.6, d + pl.fbm(x, z + 77, r, 3) * 0.3) * 0.12
            gully = 0.75 + 0.5 * pl.ridged(x * 1.0, z, r * 0.22, 3)
            slope = np.clip(1 - (d - 0.94) / (0.9 * gully), 0, 1) ** 1.7 * 0.5
            best = np.maximum(best, ph * np.maximum(wall * 0.88 + cap, slope))
        return best + pl.fbm(x, z, 1500, 5) * 30

    s = cam.sun(light) if sun is None else np.asarray(sun, np.float32) / np.linalg.norm(sun)
    v = T.render(cv, cam, height, near, far, s, slices=700, shadow_steps=32,
                 shadow_reach=max(p[3] for p in specs) * 3, occlusion=1.3, shadow_soft=0.02,
                 occlusion_depth=14)
    sunk = np.clip(v.diffuse * v.lit, 0, 1) ** 0.8
    # strata: bands of uneven thickness by height, the same band all round a butte
    bands = strata or [rock]
    hgt = v.h + pl.fbm(v.x, v.z, 2500, 2) * 14
    which = pl.fbm(np.full_like(hgt, 11.0), hgt, 40.0, 3)        # by height alone
    idx = np.clip((which * 1.3 + 0.5) * len(bands), 0, len(bands) - 1e-3)
    lo = np.floor(idx).astype(int)
    hi = np.minimum(lo + 1, len(bands) - 1)
    tt = smoothstep_(0.35, 0.65, idx - lo)
    lit_b = np.asarray([b[0] for b in bands], np.float32)
    sh_b = np.asarray([b[1] for b in bands], np.float32)
    rock_lit = lerp(lit_b[lo], lit_b[hi], tt)
    rock_sh = lerp(sh_b[lo], sh_b[hi], tt)
    stone = rock_sh + (rock_lit - rock_sh) * sunk[..., None]
    ground = lerp(sand[1], sand[0], sunk)
    steep = 1 - v.normal[..., 1]
    on_rock = smoothstep_(0.12, 0.3, steep) * smoothstep_(10, 40, v.h) + smoothstep_(60, 120, v.h)
    rgb = lerp(ground, stone, np.clip(on_rock, 0, 1))
    # shadowed ground takes the sky's cool colour; the feet of the walls darker still
    rgb = lerp(rgb, rgb * np.asarray(shadow_tint, np.float32) * 2.2, (1 - v.lit) * 0.5)
    rgb = rgb * (0.4 + 0.6 * v.open)[..., None]
    rgb = T.aerial(v, rgb, haze, near, far, haze_amount, power=0.8)
    L = T.layer(v, 0.0, rgb)
    L.view = v
    return L


def E1():
    """Midday in the red desert: a high sun, buttes banded with strata, dunes rolling to the
    front, saguaros throwing short shadows, the horizon wavering in the heat."""
    cv = Canvas()
    rnd = np.random.default_rng(501)
    light = Light(300, -60, (1.0, 0.96, 0.86), (0.50, 0.36, 0.40), 0.85)
    P.sky(cv, [(0, (0.20, 0.46, 0.80)), (0.7, (0.58, 0.76, 0.92)), (1.0, (0.92, 0.88, 0.80))], 330)
    P.sun_glow(cv, light, 280, 0.35)
    P.cloud_deck(cv, rnd, light, 40, 140, 0.3, (1.0, 1.0, 0.98), (0.76, 0.80, 0.88), alpha=0.6,
                 period=130, aspect=6)
    haze = (0.92, 0.82, 0.72)
    buttes = [(60, 250, 90, 348), (290, 272, 50, 352), (520, 258, 95, 347),
              (735, 238, 60, 362), (175, 270, 40, 372), (615, 310, 28, 380)]
    red = [((0.96, 0.60, 0.36), (0.46, 0.22, 0.24)), ((0.90, 0.46, 0.26), (0.42, 0.18, 0.20)),
           ((0.96, 0.68, 0.46), (0.50, 0.28, 0.28)), ((0.80, 0.38, 0.22), (0.36, 0.15, 0.18))]
    L = mesas(cv, rnd, light, 340, buttes, red[0], ((1.0, 0.80, 0.54), (0.66, 0.42, 0.34)), haze,
              sun=(-0.7, 0.6, 0.25), strata=red)
    # sage and creosote dotted over the plain, smaller far off
    T.scatter(L, L.view, rnd, 110, P.shrub, 1.8, (350, 470), below=40, light=light, leaf=SAGE)
    L.commit()
    for k, (base, amp, d) in enumerate(((460, 26, 0.6), (540, 34, 0.9))):
        ys = P.ridge(rnd, cv.w, base, amp, "dunes", 260)
        L = Layer(cv, ys, d)
        f = np.clip(L.facing(light, falloff=80, gain=6) + L.relief(light, rnd, 50, 0.6, 3.0) * 0.5, -1, 1)
        L.paint_ground(light, (1.0, 0.78, 0.50), (0.70, 0.42, 0.28), facing=f, face_amount=0.5,
                       crest=0.2, grain=noise.fbm2(rnd, cv.h, cv.w, 3, aspect=4), grain_amount=0.04)
        P.scatter(L, rnd, 2 + 2 * k, props_cactus, 30 + 60 * d, y_span=(6, 70), light=light)
        L.commit()
    return finish(cv, rnd, bloom=0.25)


def props_cactus(c, x, y, s, light, body=None):
    if body is None:
        P.cactus(c, x, y, s, light)
    else:
        P.cactus(c, x, y, s, light, body)


def E2():
    """Dawn in the desert: the sun just up on the left, the sky rose and gold, the buttes
    backlit and their long shadows stretching across the sand toward the viewer."""
    cv = Canvas()
    rnd = np.random.default_rng(502)
    light = Light(130, 318, (1.0, 0.74, 0.45), (0.36, 0.26, 0.46), 0.05)
    P.sky(cv, [(0, (0.26, 0.30, 0.58)), (0.5, (0.74, 0.56, 0.66)), (0.85, (1.0, 0.72, 0.52)),
               (1.0, (1.0, 0.86, 0.62))], 330)
    P.sun_glow(cv, light, 160, 0.45)
    P.sun_disc(cv, light.x, light.y, 22, (1.0, 0.92, 0.72))
    P.cloud_deck(cv, rnd, light, 80, 200, 0.35, (1.0, 0.78, 0.60), (0.50, 0.40, 0.56), alpha=0.8,
                 period=160, aspect=6)
    haze = (0.96, 0.74, 0.62)
    buttes = [(40, 262, 70, 342), (250, 250, 80, 346), (470, 275, 45, 350), (640, 240, 90, 345),
              (350, 300, 40, 372), (760, 290, 45, 385)]
    dawn = [((1.0, 0.62, 0.40), (0.42, 0.22, 0.30)), ((0.94, 0.50, 0.34), (0.36, 0.18, 0.26)),
            ((1.0, 0.72, 0.52), (0.48, 0.28, 0.34))]
    L = mesas(cv, rnd, light, 335, buttes, dawn[0], ((1.0, 0.72, 0.50), (0.50, 0.30, 0.34)), haze,
              sun=(-0.5, 0.13, 0.85), strata=dawn, haze_amount=0.55)
    T.scatter(L, L.view, rnd, 90, P.shrub, 1.6, (345, 470), below=40, light=light,
              leaf=((0.16, 0.12, 0.12), (0.34, 0.28, 0.22), (0.80, 0.56, 0.36)))
    L.commit()
    for k, (base, amp, d) in enumerate(((470, 24, 0.6), (545, 30, 0.95))):
        ys = P.ridge(rnd, cv.w, base, amp, "dunes", 240)
        L = Layer(cv, ys, d)
        f = np.clip(L.facing(light, falloff=80, gain=6) + L.relief(light, rnd, 50, 0.6, 3.0) * 0.5, -1, 1)
        L.paint_ground(light, (1.0, 0.70, 0.48), (0.46, 0.26, 0.28), facing=f, face_amount=0.55,
                       crest=0.3)
        P.scatter(L, rnd, 2 + k, props_cactus, 30 + 60 * d, y_span=(6, 60), light=light)
        L.commit()
    return finish(cv, rnd, bloom=0.35, threshold=0.75)


def E3():
    """A desert night: the Milky Way arching over the mesas, a bright moon, the rock cold blue
    in its light and a campfire's glow at the foot of the nearest butte."""
    cv = Canvas()
    rnd = np.random.default_rng(503)
    light = Light(620, 110, (0.72, 0.80, 1.0), (0.06, 0.06, 0.16), 0.5, 0.7)
    P.sky(cv, [(0, (0.02, 0.03, 0.10)), (0.7, (0.06, 0.10, 0.24)), (1.0, (0.16, 0.20, 0.36))], 340)
    P.milky_way(cv, rnd, 0, 80, 800, 300, 70)
    P.stars(cv, rnd, 420, 0, 330, 1.0)
    P.moon(cv, rnd, light.x, light.y, 22, glow=0.45)
    haze = (0.14, 0.18, 0.32)
    buttes = [(90, 255, 85, 350), (420, 262, 70, 347), (660, 238, 95, 352), (215, 300, 55, 440),
              (560, 312, 30, 372)]
    night = [((0.46, 0.46, 0.64), (0.08, 0.08, 0.18)), ((0.40, 0.38, 0.58), (0.07, 0.07, 0.16)),
             ((0.52, 0.52, 0.70), (0.10, 0.10, 0.20))]
    L = mesas(cv, rnd, light, 340, buttes, night[0], ((0.38, 0.38, 0.54), (0.08, 0.08, 0.17)), haze,
              strata=night, haze_amount=0.45, shadow_tint=(0.2, 0.2, 0.4))
    L.commit()
    ys = P.ridge(rnd, cv.w, 540, 26, "dunes", 240)
    L = Layer(cv, ys, 0.95)
    L.paint_ground(light, (0.36, 0.34, 0.50), (0.10, 0.09, 0.18), crest=0.2,
                   facing=L.facing(light, falloff=80, gain=6))
    P.scatter(L, rnd, 3, props_cactus, 80, y_span=(6, 50), light=light,
              body=((0.03, 0.04, 0.07), (0.07, 0.09, 0.14), (0.26, 0.30, 0.44)))
    L.commit()
    # a campfire's glow on the ground at the foot of the butte
    fx, fy = 262, 462
    d = np.hypot(cv.xs - fx, (cv.ys - fy) * 2.2)
    cv.add((1.0, 0.55, 0.2), 0.55 * np.exp(-d / 70))
    s, c = P.surface(cv.w, cv.h)
    props.campfire(c, fx, fy, 34)
    cv.put_rgba(P.to_array(s).astype(np.float32) / 255)
    P.glows(cv, rnd, 14, (fx - 8, fy - 40, fx + 8, fy - 10), (1.0, 0.7, 0.3), amount=0.8)
    return finish(cv, rnd, bloom=0.35, vignette=0.35, threshold=0.6)


# ---------------------------------------------------------------- F: the enchanted north

def F1():
    """An aurora night: green and violet curtains over snowy pine hills, stars, and the lake
    below holding their reflection."""
    cv = Canvas()
    rnd = np.random.default_rng(601)
    light = Light(400, 120, (0.55, 1.0, 0.75), (0.04, 0.06, 0.14), 0.5, 0.6)
    P.sky(cv, [(0, (0.02, 0.03, 0.10)), (0.7, (0.04, 0.10, 0.20)), (1.0, (0.10, 0.20, 0.30))], 330)
    P.stars(cv, rnd, 380, 0, 320, 0.9)
    P.aurora(cv, rnd, 30, 230, ((0.30, 1.0, 0.55), (0.55, 0.30, 0.95)), amount=0.55)
    haze = (0.10, 0.20, 0.28)
    far = mountains(cv, rnd, light, 360, peak_row(rnd, 7, (225, 290), (9000, 14000), (120, 200)),
                    ((0.36, 0.50, 0.56), (0.08, 0.11, 0.20)), ((0.62, 0.90, 0.80), (0.16, 0.24, 0.36)),
                    haze, sun=(0.0, 0.6, 0.8), snow_line=0.35, snow_cover=0.6, haze_amount=0.3,
                    mist=0.4, bottom=376, sky=(0.1, 0.2, 0.3))
    far.commit()
    ridge_l = hills(cv, rnd, light, 372, 20, 200, 0.3, (0.26, 0.40, 0.42), (0.06, 0.08, 0.14), haze, 0)
    P.forest_band(ridge_l, rnd, light, 8, ((0.02, 0.04, 0.06), (0.05, 0.10, 0.12), (0.20, 0.42, 0.36)),
                  depth=16)
    ridge_l.commit()
    P.water(cv, rnd, 392, 600, tint=(0.02, 0.05, 0.10), ripple=0.4)
    for side, y_edge, reach in ((-1, 340, 300), (1, 380, 260)):
        ys = side_ridge(cv, rnd, side, y_edge, reach)
        L = Layer(cv, ys, 0.9)
        L.paint_ground(light, (0.40, 0.60, 0.58), (0.08, 0.10, 0.18), crest=0.3,
                       facing=L.facing(light, falloff=120, gain=2))
        x_span = (0, reach) if side < 0 else (cv.w - reach, cv.w)
        P.scatter(L, rnd, 12, P.tree_pine, 90, y_span=(4, 120), x_span=x_span, light=light,
                  leaf=((0.02, 0.03, 0.06), (0.04, 0.08, 0.12), (0.16, 0.36, 0.32)),
                  snow=(0.50, 0.74, 0.70), shadow=False)
        L.commit()
    return finish(cv, rnd, bloom=0.35, vignette=0.35, threshold=0.5)


def F2():
    """Full moon over a still lake: moonlit cloud edges, a silver path across the water, dark
    pine shores, and mist drifting low on the water."""
    cv = Canvas()
    rnd = np.random.default_rng(602)
    light = Light(600, 120, (0.86, 0.90, 1.0), (0.04, 0.05, 0.12), 0.5, 0.8)
    hz = 370
    P.sky(cv, [(0, (0.03, 0.05, 0.14)), (0.6, (0.10, 0.16, 0.32)), (1.0, (0.22, 0.28, 0.44))], hz)
    P.stars(cv, rnd, 200, 0, 300, 0.7)
    P.moon(cv, rnd, light.x, light.y, 34, glow=0.6)
    P.cloud_deck(cv, rnd, light, 120, 260, 0.45, (0.72, 0.76, 0.90), (0.10, 0.12, 0.22), alpha=0.85,
                 period=140, aspect=4)
    haze = (0.16, 0.20, 0.32)
    far = hills(cv, rnd, light, hz - 5, 40, 200, 0.0, (0.22, 0.26, 0.40), (0.10, 0.12, 0.22), haze, 0)
    P.forest_band(far, rnd, light, 7, ((0.04, 0.05, 0.10), (0.08, 0.10, 0.18), (0.24, 0.28, 0.42)),
                  depth=14)
    far.haze(haze, 0.3)
    far.commit()
    P.water(cv, rnd, hz, tint=(0.02, 0.04, 0.10), light=light, glitter=0.7, ripple=0.6)
    P.mist_band(cv, rnd, hz + 20, 20, (0.50, 0.56, 0.70), 0.4)
    ys = side_ridge(cv, rnd, -1, 250, 320)
    L = Layer(cv, ys, 0.9)
    L.paint_ground(light, (0.14, 0.16, 0.26), (0.03, 0.04, 0.08), crest=0.3)
    P.scatter(L, rnd, 10, P.tree_pine, 130, y_span=(4, 140), x_span=(0, 300), light=light,
              leaf=((0.01, 0.02, 0.04), (0.03, 0.05, 0.08), (0.22, 0.26, 0.36)), shadow=False)
    L.commit()
    P.glows(cv, rnd, 30, (300, 420, 800, 600), (0.8, 1.0, 0.5), amount=0.4)
    return finish(cv, rnd, bloom=0.35, vignette=0.35, threshold=0.55)


def F3():
    """An enchanted twilight wood: great trees framing the view, a crescent moon, a wizard's
    tower with lit windows far off, and glowing mushrooms and fireflies in the undergrowth."""
    cv = Canvas()
    rnd = np.random.default_rng(603)
    light = Light(400, 340, (0.80, 0.50, 1.0), (0.06, 0.03, 0.12), 0.1, 0.8)
    P.sky(cv, [(0, (0.06, 0.03, 0.16)), (0.6, (0.28, 0.12, 0.40)), (1.0, (0.70, 0.36, 0.58))], 350)
    P.stars(cv, rnd, 200, 0, 250, 0.8)
    P.moon(cv, rnd, 250, 100, 24, phase=0.8, colour=(1.0, 0.94, 0.86))
    haze = (0.44, 0.22, 0.48)
    for k, (base, amp, d) in enumerate(((350, 30, 0.0), (400, 40, 0.4), (470, 40, 0.7))):
        L = hills(cv, rnd, light, base, amp, 220, d, (0.36, 0.20, 0.46), (0.08, 0.05, 0.14), haze, 0,
                  crest=0.4, face=0.2)
        P.forest_band(L, rnd, light, 8 + 10 * d, ((0.04, 0.02, 0.08), (0.10, 0.05, 0.16), (0.42, 0.24, 0.52)),
                      depth=40 + 30 * d, density=0.9, cover=0.22)
        if k == 0:
            P.draw_on(L, props.tower, 560, float(L.ys[560]) + 12, 120, (0.20, 0.12, 0.26),
                      (0.30, 0.10, 0.30), glow=1.0)
        L.haze(haze, 0.55 * (1 - d) ** 1.3, mist=0.3 * (1 - d))
        L.commit()
    P.mist_band(cv, rnd, 470, 30, (0.60, 0.40, 0.70), 0.35)
    ground = Layer(cv, P.ridge(rnd, cv.w, 560, 20, "hills", 200), 1.0)
    ground.paint_ground(light, (0.14, 0.08, 0.20), (0.04, 0.02, 0.06), crest=0.2)
    ground.commit()
    # great old trees framing the picture: masses of leaves in silhouette, rimmed violet by the
    # sky behind them, and their trunks
    s, c = P.surface(cv.w, cv.h)
    for x0, x1, trunk_x in ((-60, 170, 40), (620, 860, 760)):
        inward = 1 if trunk_x < 400 else -1
        # the trunk flares into roots at the foot and forks into limbs that reach in over the
        # picture, under the leaves
        c.move_to(trunk_x - 60, 600)
        c.curve_to(trunk_x - 30, 570, trunk_x - 22, 520, trunk_x - 22, 440)
        c.curve_to(trunk_x - 20, 330, trunk_x - 10, 240, trunk_x - 30, 120)
        c.line_to(trunk_x + 30, 120)
        c.curve_to(trunk_x + 14, 240, trunk_x + 22, 330, trunk_x + 24, 440)
        c.curve_to(trunk_x + 24, 520, trunk_x + 34, 570, trunk_x + 66, 600)
        c.close_path()
        c.set_source_rgb(0.035, 0.02, 0.05)
        c.fill()
        for k in range(3):
            y0 = 250 - k * 55
            c.move_to(trunk_x, y0)
            c.curve_to(trunk_x + inward * 30, y0 - 20, trunk_x + inward * (60 + 20 * k), y0 - 10,
                       trunk_x + inward * (95 + 25 * k), y0 - 60 - 10 * k)
            c.set_line_width(12 - 3 * k)
            c.set_line_cap(cairo.LINE_CAP_ROUND)
            c.stroke()
        # leaves hang at the end of every limb
        masses = [(trunk_x + inward * (95 + 25 * k) + rnd.uniform(-14, 14),
                   190 - 65 * k + rnd.uniform(-12, 12), rnd.uniform(22, 32))
                  for k in range(3) for _ in range(4)]
        for _ in range(90):
            x = rnd.uniform(x0, x1)
            y = rnd.uniform(-50, 200) * (1 + 0.5 * max(0, abs(x - trunk_x) - 60) / 100)
            masses.append((x, y, rnd.uniform(14, 30)))
        # every rim first, then every mass over them: only the rim round the outside shows
        state = rnd.bit_generator.state
        for x, y, r in masses:
            side = 1 if x > trunk_x else -1
            P._scallop(c, x + side * 1.8, y + 1.2, r, rnd)
        c.set_source_rgb(0.30, 0.14, 0.40)
        c.fill()
        rnd.bit_generator.state = state
        for x, y, r in masses:
            P._scallop(c, x, y, r, rnd)
        c.set_source_rgb(0.03, 0.015, 0.05)
        c.fill()
    cv.put_rgba(P.to_array(s).astype(np.float32) / 255)
    P.glows(cv, rnd, 24, (60, 540, 740, 600), (0.40, 1.0, 0.90), size=(2, 4), amount=0.8)
    P.glows(cv, rnd, 50, (80, 300, 720, 560), (0.90, 1.0, 0.50), amount=0.6)
    return finish(cv, rnd, bloom=0.4, vignette=0.3, threshold=0.5)


RECIPES = {n: globals()[n] for n in ("A1", "A2", "A3", "B1", "B2", "B3", "C1", "C2", "C3",
                                     "D1", "D2", "D3", "E1", "E2", "E3", "F1", "F2", "F3")}
