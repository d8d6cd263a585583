"""The eighteen level backgrounds: six lands of the kingdom (A meadows, B autumn woods, C the
coast, D the snowy peaks, E the red desert, F the enchanted north), each in three variants that
differ in time of day, weather and composition.

Each recipe paints one 800 x 600 picture with the painter, back to front. Every land keeps its
light on one side in its first variant and moves it in the others, so the three never share a
mood."""
import math

import numpy as np

import props

import noise
import painter as P
from painter import Canvas, Layer, Light, col, lerp
from noise import smoothstep as smoothstep_


def _green(k):
    """Meadow greens, lit and shaded, warm toward the light."""
    return ((0.56, 0.74, 0.30), (0.14, 0.30, 0.12)) if k == 0 else ((0.46, 0.66, 0.26), (0.10, 0.24, 0.10))


def hills(cv, rnd, light, base, amp, period, depth, lit, shade, haze, haze_amt, mist=0.0,
          kind="hills", sharp=1.0, mottle=0.35, crest=0.22, face=0.55):
    ys = P.ridge(rnd, cv.w, base, amp, kind, period, sharp)
    L = Layer(cv, ys, depth)
    m = noise.fbm2(rnd, cv.h, cv.w, 90, octaves=5, aspect=2.0)
    g = noise.fbm2(rnd, cv.h, cv.w, 4, octaves=2, aspect=0.4)
    f = np.clip(L.facing(light, falloff=140, gain=2.5) * 0.5 + L.relief(light, rnd, period * 0.5), -1, 1)
    L.paint_ground(light, lit, shade, facing=f, mottle=m, mottle_amount=mottle, face_amount=face,
                   crest=crest, grain=g, grain_amount=0.05)
    return L


def mountains(cv, rnd, light, base, amp, count, depth, rock_lit, rock_shade, snow_line=None,
              spread=(0.6, 1.4), xs=None, heights=None,
              snow=((0.98, 0.98, 1.0), (0.60, 0.68, 0.86))):
    """A range of peaks split into lit and shaded faces, ribbed by gullies, snow above a line."""
    R = P.Range(rnd, cv.w, base, amp, count, spread, xs, heights, rough=0.3)
    L = Layer(cv, R.ys, depth)
    ribs = noise.ridged2(rnd, cv.h, cv.w, 34, octaves=3, aspect=0.45)
    fade = np.exp(-np.maximum(L.below, 0) / (amp * 0.5))
    spine = R.facing(cv, light, rnd, soft=9) * (0.25 + 0.7 * fade)
    rib_face = np.gradient(P.gblur(ribs, 1.2), axis=1)
    f = spine + rib_face * 14
    f_snow = spine * 1.1 + np.gradient(P.gblur(ribs, 4.0), axis=1) * 10  # snow softens the ribs
    gul = ribs
    tex = noise.fbm2(rnd, cv.h, cv.w, 8, octaves=4)
    L.paint_ground(light, rock_lit, rock_shade, facing=np.clip(f, -1, 1), face_amount=0.6,
                   crest=0.05, grain=tex, grain_amount=0.06)
    if snow_line is not None:
        n = noise.fbm2(rnd, cv.h, cv.w, 14, octaves=5, aspect=0.45)
        line = snow_line + (noise.fbm1(rnd, cv.w, 60)[None, :] - 0.5) * 40
        snowy = smoothstep_(line + 8, line - 8, cv.ys + (n - 0.5) * 50 - gul * 18)
        sc = lerp(snow[1], snow[0], np.clip(0.5 + 0.7 * f_snow, 0, 1))
        L.rgb = lerp(L.rgb, sc, snowy)
    return L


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
    far = mountains(cv, rnd, light, 320, 130, 9, 0.0, (0.56, 0.60, 0.74), (0.26, 0.31, 0.48),
                    snow_line=232)
    far.haze(haze, 0.22, mist=0.55, mist_depth=70)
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
        L = hills(cv, rnd, light, base, amp, per, d, lit, shade, haze, 0, crest=0.5, face=0.35)
        if k == 1:
            P.draw_on(L, props.castle, 150, float(L.ys[150]) + 4, 110, (0.66, 0.44, 0.40),
                      (0.38, 0.26, 0.34), (0.32, 0.20, 0.30), light, glow=0.9)
        if k >= 2:
            P.groves(L, rnd, 4, 5, 40, P.tree_round, 26 + 50 * d, y_span=(6, 50 + 40 * d), lone=2,
                     light=light, leaf=((0.05, 0.04, 0.05), (0.10, 0.07, 0.07), (0.62, 0.36, 0.12)),
                     jitter=rnd, backlit=True)
        L.haze(haze, 0.5 * (1 - d) ** 1.5, mist=0.5 * (1 - d), mist_depth=60)
        L.commit()
        if k == 1:
            P.mist_band(cv, rnd, 380, 26, (1.0, 0.80, 0.58), 0.55)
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


def chalk_cliff(cv, rnd, light, top_line, foot_line, grass=((0.56, 0.74, 0.28), (0.26, 0.46, 0.16))):
    """A white cliff between its top edge and the water line at its foot: eroded into vertical
    ribs lit on the side toward the light, banded with flint, capped with turf."""
    L = Layer(cv, top_line, 0.8)
    ribs = noise.ridged2(rnd, cv.h, cv.w, 22, octaves=4, aspect=0.18)
    f = np.clip(np.gradient(P.gblur(ribs, 1.0), axis=1) * 22 * np.sign(light.x - cv.xs), -1, 1)
    L.paint_ground(light, (0.98, 0.96, 0.90), (0.56, 0.60, 0.70), facing=f, face_amount=0.45,
                   crest=0.0, grain=noise.fbm2(rnd, cv.h, cv.w, 5), grain_amount=0.05)
    P.strata(L, rnd, [(0.6, 0.6, 0.62), (0.8, 0.8, 0.8)], spacing=13, amount=0.25)
    turf = smoothstep_(16, 8, L.below + (noise.fbm2(rnd, cv.h, cv.w, 8) - 0.5) * 14)
    L.rgb = lerp(L.rgb, lerp(grass[1], grass[0], np.clip(0.4 + 0.6 * f, 0, 1)), turf)
    # the foot, wet and dark where the sea has washed it
    foot = foot_line[None, :cv.w]
    L.rgb = lerp(L.rgb, L.rgb * 0.55, smoothstep_(foot - 30, foot, cv.ys))
    L.commit()
    return foot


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
    x = np.arange(cv.w + 1, dtype=np.float32)
    # the cliff recedes from the right toward the horizon; its edge drops sheer at the left end
    top_line = np.where(x > 520, 236 + (800 - x) * 0.30, 700.0) + (noise.fbm1(rnd, cv.w + 1, 40) - 0.5) * 8
    top_line = np.where((x > 520) & (x < 545), top_line + (545 - x) * 4.0, top_line).astype(np.float32)
    foot_line = (hz + 6 + np.maximum(x - 520, 0) ** 1.25 * 0.55).astype(np.float32)
    foot = chalk_cliff(cv, rnd, light, top_line, foot_line)
    P.water(cv, rnd, hz, tint=(0.05, 0.28, 0.48), light=light, glitter=0.9, ripple=1.2,
            keep=(cv.ys >= foot - 1) | (cv.xs < 520), mirror=40, fresnel_min=0.25)
    foam = np.exp(-np.abs(cv.ys - foot) / 2.5) * (cv.xs > 522)
    cv.put((0.95, 0.97, 1.0), foam * 0.8)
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
    ys = side_ridge(cv, rnd, -1, 330, 300, bottom=640, rough=24)
    rocks = Layer(cv, ys, 0.9)
    f = np.clip(rocks.relief(light, rnd, 30, 1.2, 0.8), -1, 1)
    rocks.paint_ground(light, (0.42, 0.40, 0.40), (0.12, 0.12, 0.15), facing=f, face_amount=0.6,
                       crest=0.1, grain=noise.fbm2(rnd, cv.h, cv.w, 5), grain_amount=0.08)
    P.draw_on(rocks, props.lighthouse, 130, float(ys[130]) + 8, 230, light, lamp=1.0, beam=0.8,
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
    s, c = P.surface(cv.w, cv.h)
    for x, w, h in ((120, 80, 26), (210, 40, 14), (560, 60, 18)):
        c.move_to(x - w / 2, hz + 4)
        c.curve_to(x - w / 3, hz - h, x + w / 4, hz - h * 1.1, x + w / 2, hz + 4)
        c.close_path()
        c.set_source_rgb(0.12, 0.06, 0.12)
        c.fill()
    cv.put_rgba(P.to_array(s).astype(np.float32) / 255)
    ys = side_ridge(cv, rnd, 1, 270, 300, bottom=640, rough=20)
    head = Layer(cv, ys, 0.9)
    head.paint_ground(light, (0.30, 0.14, 0.14), (0.08, 0.04, 0.08), crest=0.6, face_amount=0.2,
                      grain=noise.fbm2(rnd, cv.h, cv.w, 6), grain_amount=0.05)
    P.draw_on(head, props.lighthouse, 705, float(ys[705]) + 10, 200, light, lamp=1.0, beam=1.0,
              beam_dir=-1, dark=True)
    head.commit()
    return finish(cv, rnd, bloom=0.4, vignette=0.4, threshold=0.7)


# ---------------------------------------------------------------- D: the snowy peaks

SNOW_PINE = (0.92, 0.95, 1.0)


def D1():
    """A clear winter morning in the peaks: sharp summits lit from the left, snowy pine woods,
    and a frozen lake mirroring the sky."""
    cv = Canvas()
    rnd = np.random.default_rng(401)
    light = Light(80, 90, (1.0, 0.96, 0.88), (0.40, 0.50, 0.72), 0.45)
    P.sky(cv, [(0, (0.12, 0.30, 0.66)), (0.6, (0.40, 0.60, 0.88)), (1.0, (0.82, 0.90, 0.98))], 300)
    P.sun_glow(cv, light, 200, 0.3)
    haze = (0.82, 0.88, 0.96)
    far = mountains(cv, rnd, light, 320, 220, 6, 0.0, (0.62, 0.66, 0.80), (0.28, 0.33, 0.52),
                    snow_line=235, snow=((1.0, 0.99, 0.96), (0.50, 0.58, 0.80)))
    far.haze(haze, 0.15, mist=0.5, mist_depth=120)
    far.commit()
    near = mountains(cv, rnd, light, 360, 140, 5, 0.3, (0.52, 0.54, 0.64), (0.20, 0.24, 0.38),
                     snow_line=285, snow=((1.0, 0.99, 0.96), (0.46, 0.54, 0.76)))
    near.haze(haze, 0.05, mist=0.5, mist_depth=80)
    near.commit()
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
    far = mountains(cv, rnd, light, 330, 190, 5, 0.0, (0.84, 0.86, 0.92), (0.56, 0.60, 0.70),
                    snow_line=300)
    far.haze(fog, 0.5, mist=0.4, mist_depth=100)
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
    far = mountains(cv, rnd, light, 330, 230, 6, 0.0, (1.0, 0.64, 0.62), (0.28, 0.30, 0.52),
                    snow_line=320, snow=((1.0, 0.72, 0.70), (0.40, 0.44, 0.66)))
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

def mesa_layer(cv, rnd, light, base, amp, count, d, lit, shade, sand, width=(50, 140),
               bands=((0.95, 0.66, 0.44), (0.55, 0.26, 0.18), (0.82, 0.50, 0.30))):
    """Buttes banded with strata and scored by erosion, lit as blocks, on a plain of sand."""
    B = P.Buttes(rnd, cv.w, base, amp, count, width)
    L = Layer(cv, B.ys, d)
    f = np.clip(B.facing(cv, light) + L.relief(light, rnd, 20, 0.4, 0.3) * 0.25, -1, 1)
    L.paint_ground(light, lit, shade, facing=f, face_amount=0.7, crest=0.25,
                   grain=noise.fbm2(rnd, cv.h, cv.w, 6), grain_amount=0.05)
    P.strata(L, rnd, list(bands), spacing=7 + 6 * d, amount=0.5)
    streaks = noise.ridged2(rnd, cv.h, cv.w, 14, octaves=3, aspect=0.15)
    L.rgb = L.rgb * (0.88 + 0.2 * streaks[..., None])
    # the plain between the buttes is open sand
    floor = smoothstep_(B.plain[None, :cv.w] - 3, B.plain[None, :cv.w] + 3, cv.ys)
    ground = lerp(sand[1], sand[0], np.clip(0.5 + 0.3 * L.relief(light, rnd, 60, 0.5, 3.0), 0, 1))
    L.rgb = lerp(L.rgb, ground, floor)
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
    for k, (base, amp, n, d) in enumerate(((330, 120, 4, 0.0), (390, 120, 3, 0.4))):
        L = mesa_layer(cv, rnd, light, base, amp, n, d, (0.94, 0.54, 0.30), (0.52, 0.22, 0.16),
                       ((0.98, 0.76, 0.50), (0.74, 0.48, 0.30)))
        L.haze(haze, 0.4 * (1 - d) + 0.05, mist=0.3, mist_depth=60)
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
    for k, (base, amp, n, d) in enumerate(((330, 110, 4, 0.0), (395, 140, 3, 0.45))):
        L = mesa_layer(cv, rnd, light, base, amp, n, d, (0.90, 0.48, 0.34), (0.34, 0.18, 0.22),
                       ((0.96, 0.66, 0.46), (0.50, 0.30, 0.28)))
        L.haze(haze, 0.45 * (1 - d), mist=0.35, mist_depth=50)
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
    for k, (base, amp, n, d) in enumerate(((345, 100, 4, 0.0), (405, 130, 3, 0.5))):
        L = mesa_layer(cv, rnd, light, base, amp, n, d, (0.42, 0.40, 0.58), (0.08, 0.08, 0.18),
                       ((0.34, 0.34, 0.50), (0.12, 0.12, 0.22)),
                       bands=((0.50, 0.50, 0.66), (0.16, 0.16, 0.28), (0.36, 0.34, 0.52)))
        L.haze(haze, 0.4 * (1 - d), mist=0.2, mist_depth=60)
        L.commit()
    ys = P.ridge(rnd, cv.w, 540, 26, "dunes", 240)
    L = Layer(cv, ys, 0.95)
    L.paint_ground(light, (0.36, 0.34, 0.50), (0.10, 0.09, 0.18), crest=0.2,
                   facing=L.facing(light, falloff=80, gain=6))
    P.scatter(L, rnd, 3, props_cactus, 80, y_span=(6, 50), light=light,
              body=((0.03, 0.04, 0.07), (0.07, 0.09, 0.14), (0.26, 0.30, 0.44)))
    L.commit()
    # a campfire's glow on the ground at the foot of the butte
    fx, fy = 250, 470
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
    far = mountains(cv, rnd, light, 340, 110, 6, 0.0, (0.42, 0.56, 0.62), (0.10, 0.14, 0.24),
                    snow_line=300, snow=((0.60, 0.86, 0.78), (0.18, 0.26, 0.36)))
    far.haze(haze, 0.25, mist=0.3)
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
        c.move_to(trunk_x - 34, 600)
        c.curve_to(trunk_x - 20, 420, trunk_x - 10, 260, trunk_x - 30, 120)
        c.line_to(trunk_x + 30, 120)
        c.curve_to(trunk_x + 14, 260, trunk_x + 22, 420, trunk_x + 40, 600)
        c.close_path()
        c.set_source_rgb(0.035, 0.02, 0.05)
        c.fill()
        blobs = []
        for _ in range(700):
            x = rnd.uniform(x0, x1)
            y = rnd.uniform(-40, 230) * (1 + 0.5 * max(0, abs(x - trunk_x) - 60) / 100)
            blobs.append((x, y, rnd.uniform(6, 14)))
        # every rim first, then every leaf over them: only the rim round the outside shows
        for x, y, r in blobs:
            side = 1 if x > trunk_x else -1
            c.arc(x + side * 1.6, y + 1.0, r, 0, 2 * math.pi)
            c.set_source_rgb(0.30, 0.14, 0.40)
            c.fill()
        for x, y, r in blobs:
            c.arc(x, y, r, 0, 2 * math.pi)
            c.set_source_rgb(0.03, 0.015, 0.05)
            c.fill()
    cv.put_rgba(P.to_array(s).astype(np.float32) / 255)
    P.glows(cv, rnd, 24, (60, 540, 740, 600), (0.40, 1.0, 0.90), size=(2, 4), amount=0.8)
    P.glows(cv, rnd, 50, (80, 300, 720, 560), (0.90, 1.0, 0.50), amount=0.6)
    return finish(cv, rnd, bloom=0.4, vignette=0.3, threshold=0.5)


RECIPES = {n: globals()[n] for n in ("A1", "A2", "A3", "B1", "B2", "B3", "C1", "C2", "C3",
                                     "D1", "D2", "D3", "E1", "E2", "E3", "F1", "F2", "F3")}
