"""The painted scenery: the eighteen level backgrounds (recipes in landscapes.py), the main-menu
valley with and without its castle, the castle-only crop, the loading picture, the title and the
particle maps of the castle and the title."""
import math
import multiprocessing
import os

import cairo
import numpy as np
from PIL import Image

import landscapes
import noise
import painter as P
import props
from lib import (mix, poly, flare, render, save_png, save_jpg, to_array, from_array, paint_array,
                 fancy_text, over, FONT_SQUEALER)
from painter import Canvas, Layer, Light, lerp


def no_black(rgb, floor=14):
    """Masked loading turns pure black transparent: keep every channel clear of it."""
    return np.maximum(rgb, floor).astype(np.uint8)


# ---------------------------------------------------------------- the castle

CASTLE_BOX = (0, 27)  # where the castle layer sits on the menu picture

# pale limestone: the players screen writes its dark red warning over the castle's walls
STONE = ((0.86, 0.86, 0.90), (0.95, 0.93, 0.88), (1.0, 0.99, 0.95))   # shade, mid, lit
ROOF = ((0.08, 0.09, 0.24), (0.16, 0.20, 0.46), (0.34, 0.42, 0.78))
# the ripe barley on the castle's hill, shade, mid and lit: the warning is written there too
FIELD = ((0.96, 0.91, 0.68), (0.99, 0.94, 0.72), (1.0, 0.98, 0.85))


def field_edge(y):
    """Where the barley ends on the castle's hill, at row y: the hedge beside the slot column."""
    return 238 + 8 * np.sin(y / 47.0) + 4 * np.sin(y / 13.0 + 1.0)


def barley_stalks(c, rnd, count, y0, y1, crest):
    """Stalks bending in the wind, ears catching the sun, left of the field's edge between rows
    y0 and y1 of the menu picture and below the hill's crest (crest[x], its row at column x);
    sparse enough to keep the field light."""
    c.set_line_width(0.9)
    for _ in range(count):
        x, y = rnd.uniform(0, 250), rnd.uniform(y0, y1)
        grow, lean, ear = rnd.uniform(0, 2), rnd.uniform(-0.45, -0.15), rnd.uniform()
        if x > field_edge(y) - 3 or y < crest[int(x)] + 4:
            continue
        n = (y - 290) / 310  # nearer the foot, longer stalks
        ln = 3 + 5 * max(n, 0) + grow
        c.move_to(x, y)
        c.line_to(x + lean * ln, y - ln)
        if ear < 0.5:
            c.set_source_rgba(0.80, 0.64, 0.30, 0.18)
        else:
            c.set_source_rgba(1.0, 0.98, 0.86, 0.45)
        c.stroke()


WALL_GALLERY = (174, 189)  # the rows of the curtain wall's gallery, in the castle's own rows
# stone in the gallery's shade: the recesses, the shaded face, and the light its edges catch
GALLERY = ((0.10, 0.11, 0.16), (0.21, 0.22, 0.29), (0.40, 0.41, 0.48))


def mound_outline(c, dy=0):
    """The mound the castle stands on, as a path in the castle's rows (`dy` lower)."""
    c.move_to(6, 304 + dy)
    c.curve_to(14, 262 + dy, 34, 244 + dy, 62, 240 + dy)
    c.line_to(286, 240 + dy)
    c.curve_to(312, 244 + dy, 328, 262 + dy, 334, 304 + dy)
    c.close_path()


# The road from the castle's gate down the hill, in the castle's rows: its start and the
# curves that follow, the first of them on the mound, the others on the hill below.
ROAD = ((170, 248), [((171, 258), (167, 268), (169, 290)), ((196, 343), (120, 393), (176, 453)),
                     ((216, 499), (196, 539), (226, 583))])


def road_path(c, dy, first=0, last=len(ROAD[1])):
    """The road's curves first..last-1 as a path, `dy` lower than the castle's rows."""
    points = [ROAD[0]] + [curve[2] for curve in ROAD[1]]
    x, y = points[first]
    c.move_to(x, y + dy)
    for (ax, ay), (bx, by), (ex, ey) in ROAD[1][first:last]:
        c.curve_to(ax, ay + dy, bx, by + dy, ex, ey + dy)


def mound_top(w, h):
    """Per column 0..w of the menu picture, the highest row of the castle's mound (h where it
    does not reach)."""
    s, c = P.surface(w + 1, h)
    mound_outline(c, CASTLE_BOX[1])
    c.set_source_rgb(1, 1, 1)
    c.fill()
    inside = P.to_array(s)[..., 3] >= 128
    return np.where(inside.any(axis=0), inside.argmax(axis=0), h).astype(np.float32)


# The clipped yews along the castle's approach, where the level map writes its numbers under its
# first two columns (x, the number's row, height): each crown centred on its number.
YEWS = ((85, 300, 70), (210, 300, 66), (85, 393, 68), (210, 393, 72), (85, 486, 66), (210, 486, 70))
YEW_LEAF = ((0.06, 0.15, 0.07), (0.12, 0.25, 0.11), (0.33, 0.44, 0.24))


def yew(c, k, lift=0):
    """The k-th yew of YEWS, drawn `lift` higher on a layer placed that much lower."""
    x, row, s = YEWS[k]
    P.tree_round(c, x, row + 0.58 * s - lift, s, MENU_LIGHT, YEW_LEAF, kind="column",
                 jitter=np.random.default_rng(70 + k))


def castle_yews(c, lift):
    """The two yews at the foot of the castle's mound, on the castle's layer (`lift` its offset),
    in front of its walls, and on the hill beneath, where the mound fades into it."""
    for k in (0, 1):
        yew(c, k, lift)


def castle_layer(ground):
    """The castle on its mound, drawn in a 340 x 315 box (map_castle at 2.5x), lit from the upper
    right like the valley: warm stone on the faces toward the light, cool shade on the others,
    slate roofs, lit windows and pennants; the mound's ground is taken from `ground`, the valley
    painted with the mound (RGB, the whole menu picture). Nothing is drawn in the outer rows and
    columns that share 8x8 JPEG blocks with the picture outside the box."""
    W, H = 340, 315
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    c = cairo.Context(s)
    c.set_antialias(cairo.ANTIALIAS_BEST)
    rnd = np.random.default_rng(42)
    shade, mid, lit = STONE

    def stone_fill(x, y, w, h, rounded=False):
        """A wall lit from the right: flat walls shade in steps, round towers as a cylinder."""
        g = cairo.LinearGradient(x, 0, x + w, 0)
        if rounded:
            g.add_color_stop_rgb(0, *shade)
            g.add_color_stop_rgb(0.45, *mid)
            g.add_color_stop_rgb(0.8, *lit)
            g.add_color_stop_rgb(1, *mix(lit, mid, 0.4))
        else:
            g.add_color_stop_rgb(0, *mix(mid, shade, 0.15))
            g.add_color_stop_rgb(1, *mix(mid, lit, 0.6))
        c.rectangle(x, y, w, h)
        c.set_source(g)
        c.fill()
        # courses of masonry and staggered joints
        c.set_line_width(0.7)
        for r, yy in enumerate(np.arange(y + 6, y + h, 6.5)):
            c.move_to(x, yy)
            c.line_to(x + w, yy)
            for xx in np.arange(x + (5 if r % 2 else 0), x + w, 11):
                c.move_to(xx, yy)
                c.line_to(xx, yy - 6.5)
        # (as opaque as ever, at the outline too, but paler: two thirds of the way to the dark)
        c.set_source_rgba(*mix(mid, (0.10, 0.08, 0.12), 0.64), 0.22)
        c.stroke()
        # weathering: darker toward the foot, where rain runs
        g = cairo.LinearGradient(0, y, 0, y + h)
        g.add_color_stop_rgba(0, 0, 0, 0, 0)
        g.add_color_stop_rgba(1, 0.20, 0.18, 0.22, 0.06)
        c.rectangle(x, y, w, h)
        c.set_source(g)
        c.fill()

    def battlements(x, y, w, step=9, strip=None):
        """Merlons along a wall top, over the parapet's string course (`strip`, its colour, in
        the stone's shade unless given)."""
        for k in range(int(w // step)):
            bx = x + k * step
            c.rectangle(bx, y - 7, step * 0.55, 7)
            c.set_source_rgb(*mix(mid, lit, min(1, 0.3 + 0.7 * (bx - x) / max(w, 1))))
            c.fill()
        c.rectangle(x - 2, y - 1.5, w + 4, 3)
        c.set_source_rgb(*(strip or shade))
        c.fill()

    def gallery(x, y, w, h, step=8):
        """The machicolated gallery under a parapet that stands out on corbels, in deep shade:
        between stepped corbels little arches carry the parapet over dark recesses, the wall
        face below shows its courses, and the corbels' steps and the sill catch a little light."""
        deep, face, catch = GALLERY
        c.save()
        c.rectangle(x, y, w, h)
        c.clip()
        g = cairo.LinearGradient(0, y, 0, y + h)
        g.add_color_stop_rgb(0, *mix(deep, face, 0.4))
        g.add_color_stop_rgb(0.7, *face)
        g.add_color_stop_rgb(1, *mix(face, catch, 0.35))
        c.rectangle(x, y, w, h)
        c.set_source(g)
        c.fill()
        # courses and staggered joints of the wall face below the corbels
        c.set_line_width(0.6)
        for r, yy in enumerate(np.arange(y + h * 0.62, y + h - 1, 3.5)):
            c.move_to(x, yy)
            c.line_to(x + w, yy)
            for xx in np.arange(x + (3 if r % 2 else 7), x + w, 8):
                c.move_to(xx, yy)
                c.line_to(xx, yy + 3.5)
        c.set_source_rgba(*deep, 0.7)
        c.stroke()
        arch_h, corbel_h = h * 0.48, h * 0.62
        for bx in np.arange(x + step / 2, x + w, step):
            # the recess under an arch between two corbels
            x0, x1 = bx + 1.6, min(bx + step - 1.6, x + w)
            if x1 - x0 < 2:
                continue
            c.move_to(x0, y + arch_h)
            c.line_to(x0, y + 2.5)
            c.curve_to(x0, y + 0.8, x1, y + 0.8, x1, y + 2.5)
            c.line_to(x1, y + arch_h)
            c.close_path()
            c.set_source_rgb(*mix(deep, (0, 0, 0), 0.35))
            c.fill()
        for bx in np.arange(x + step / 2, x + w + 0.5, step):
            # a corbel of three courses, each narrower than the one above, lit underneath
            for k in range(3):
                top, bottom = y + corbel_h * k / 3, y + corbel_h * (k + 1) / 3
                half = 1.9 - 0.45 * k
                c.rectangle(bx - half, top, 2 * half, bottom - top)
                c.set_source_rgb(*mix(face, catch, 0.35 + 0.15 * k))
                c.fill()
                c.rectangle(bx - half, bottom - 0.7, 2 * half, 0.7)
                c.set_source_rgb(*catch)
                c.fill()
        c.rectangle(x, y + h - 1, w, 1)  # the sill along the foot of the gallery
        c.set_source_rgb(*mix(catch, mid, 0.25))
        c.fill()
        c.restore()

    def window(x, y, wdt=6, hgt=11):
        c.move_to(x - wdt / 2, y + hgt)
        c.line_to(x - wdt / 2, y + wdt / 2)
        c.arc(x, y + wdt / 2, wdt / 2, math.pi, 2 * math.pi)
        c.line_to(x + wdt / 2, y + hgt)
        c.close_path()
        c.set_source_rgb(0.14, 0.08, 0.06)
        c.fill_preserve()
        c.set_source_rgb(1.0, 0.74, 0.30)
        c.save()
        c.clip()
        c.rectangle(x - wdt / 2 + 1, y + 1, wdt - 2, hgt - 1)
        c.fill()
        c.restore()
        g = cairo.RadialGradient(x, y + hgt / 2, 0, x, y + hgt / 2, 10)
        g.add_color_stop_rgba(0, 1.0, 0.72, 0.3, 0.35)
        g.add_color_stop_rgba(1, 1.0, 0.72, 0.3, 0)
        c.set_source(g)
        c.arc(x, y + hgt / 2, 10, 0, 2 * math.pi)
        c.fill()

    def tower(x, y, w, h, roof_h, flag=True):
        stone_fill(x, y, w, h, rounded=True)
        # conical slate roof, lit on the right, with courses of tiles
        poly(c, [(x - 5, y), (x + w / 2, y - roof_h), (x + w + 5, y)])
        c.save()
        c.clip_preserve()
        g = cairo.LinearGradient(x - 5, 0, x + w + 5, 0)
        g.add_color_stop_rgb(0, *ROOF[0])
        g.add_color_stop_rgb(0.55, *ROOF[1])
        g.add_color_stop_rgb(0.85, *ROOF[2])
        g.add_color_stop_rgb(1, *ROOF[1])
        c.set_source(g)
        c.fill()
        for k in range(1, int(roof_h / 6)):
            yy = y - k * 6
            half = (w / 2 + 5) * (1 - k * 6 / roof_h)
            c.move_to(x + w / 2 - half, yy)
            c.line_to(x + w / 2 + half, yy)
        c.set_source_rgba(0.02, 0.02, 0.08, 0.35)
        c.set_line_width(0.8)
        c.stroke()
        c.restore()
        c.rectangle(x - 5, y - 2, w + 10, 4)
        c.set_source_rgb(*shade)
        c.fill()
        if flag:
            fx, fy = x + w / 2, y - roof_h
            c.move_to(fx, fy)
            c.line_to(fx, fy - 16)
            c.set_source_rgb(0.22, 0.18, 0.14)
            c.set_line_width(1.5)
            c.stroke()
            c.move_to(fx, fy - 16)
            c.curve_to(fx - 6, fy - 18, fx - 10, fy - 12, fx - 17, fy - 13)  # the wind blows left
            c.line_to(fx - 14, fy - 9)
            c.curve_to(fx - 9, fy - 8, fx - 5, fy - 11, fx, fy - 9)
            c.close_path()
            c.set_source_rgb(0.80, 0.10, 0.14)
            c.fill()
        for k in range(int(h // 34)):
            wy = y + 14 + k * 34
            if wy + 12 > y + h - 6:
                break
            window(x + w * 0.6, wy)

    # The mound the castle stands on, the tussocks along its edge, the road leaving the gate and
    # the grass at the foot of the walls make the castle's outline and the way it fades into the
    # hill (the menu's intro scatters its sparks over that outline). Their ground is then the
    # valley's own hill, painted with the mound on it, so the castle stands there without a seam.
    mound_outline(c)
    g = cairo.LinearGradient(0, 236, 0, 304)
    g.add_color_stop_rgba(0, 0.22, 0.38, 0.14, 1)
    g.add_color_stop_rgba(0.55, 0.20, 0.36, 0.13, 1)
    g.add_color_stop_rgba(1, 0.20, 0.36, 0.13, 0)
    c.set_source(g)
    c.fill()
    for k in range(16):
        x, y = rnd.uniform(24, 316), rnd.uniform(246, 276)
        rx, ry = rnd.uniform(6, 15), rnd.uniform(3, 7)
        c.save(); c.translate(x, y); c.scale(rx, ry); c.arc(0, 0, 1, 0, 2 * math.pi); c.restore()
        # a gradient even here: a plain colour takes cairo's other path, which rounds the
        # alpha of an edge pixel differently
        g = cairo.LinearGradient(x - rx, 0, x + rx, 0)
        g.add_color_stop_rgb(0, 0.18, 0.32, 0.11)
        g.add_color_stop_rgb(1, 0.24, 0.40, 0.15)
        c.set_source(g)
        c.fill()
    road_path(c, 0, last=1)
    c.set_source_rgba(0.80, 0.74, 0.60, 0.95)
    c.set_line_width(11)
    c.stroke()
    tufts = []
    for k in range(0, 300, 3):
        x = 22 + k
        y = 247 + rnd.uniform(0, 3)
        tufts.append((x, y + 4, x + rnd.uniform(-1.5, 1.5), y - rnd.uniform(2, 6)))

    def grass():
        c.set_line_width(1.3)
        for x0, y0, x1, y1 in tufts:
            c.move_to(x0, y0)
            c.line_to(x1, y1)
        c.set_source_rgba(0.26, 0.44, 0.16, 0.95)
        c.stroke()
    grass()
    # painted over what is there, never past it: the outline stays as it was
    c.set_operator(cairo.OPERATOR_ATOP)
    c.set_source_surface(from_array(ground), -CASTLE_BOX[0], -CASTLE_BOX[1])
    c.paint()
    grass()
    c.set_operator(cairo.OPERATOR_OVER)

    tower(48, 112, 34, 130, 52)
    tower(250, 100, 36, 142, 58)
    stone_fill(30, 170, 280, 80)
    # gate, its portcullis raised: the sunlit courtyard shows through
    c.move_to(150, 250); c.line_to(150, 214); c.arc(170, 214, 20, math.pi, 2 * math.pi)
    c.line_to(190, 250); c.close_path()
    c.set_source_rgb(0.10, 0.07, 0.06)
    c.fill()
    g = cairo.LinearGradient(0, 206, 0, 250)
    g.add_color_stop_rgb(0, 0.62, 0.58, 0.52)
    g.add_color_stop_rgb(0.3, 0.90, 0.86, 0.76)
    g.add_color_stop_rgb(1, 0.96, 0.92, 0.80)
    c.rectangle(153, 206, 34, 44)
    c.set_source(g)
    c.fill()
    for x in range(154, 190, 6):
        c.move_to(x, 196); c.line_to(x, 208)
        poly(c, [(x - 1.2, 208), (x + 1.2, 208), (x, 211)])
    c.set_source_rgba(0.16, 0.13, 0.11, 1)
    c.set_line_width(1.4)
    c.stroke()
    # The galleries under the keep's and the curtain wall's parapets lie in deep shade where the
    # level map writes its first two rows of numbers, just below the lines the players screen's
    # warning takes.
    stone_fill(112, 80, 116, 92)
    gallery(112, 80, 116, 17)
    battlements(112, 80, 116, 10, strip=mix(GALLERY[0], GALLERY[1], 0.6))
    for x in (135, 170, 205):
        window(x, 104, 8, 15)
    tower(148, 64, 44, 26, 44)
    gallery(30, WALL_GALLERY[0], 280, WALL_GALLERY[1] - WALL_GALLERY[0])
    battlements(30, 170, 280)
    tower(100, 150, 30, 100, 40)
    tower(210, 150, 30, 100, 40)
    # the gallery runs round the towers too, turning away into the shade on their left
    c.set_operator(cairo.OPERATOR_ATOP)
    for tx, tw in ((48, 34), (100, 30), (210, 30)):
        c.save()
        c.rectangle(tx, WALL_GALLERY[0], tw, WALL_GALLERY[1] - WALL_GALLERY[0])
        c.clip()
        gallery(tx, WALL_GALLERY[0], tw, WALL_GALLERY[1] - WALL_GALLERY[0], step=7)
        g = cairo.LinearGradient(tx, 0, tx + tw, 0)
        g.add_color_stop_rgba(0, 0, 0, 0.03, 0.45)
        g.add_color_stop_rgba(0.7, 0, 0, 0.03, 0.0)
        g.add_color_stop_rgba(1, 0, 0, 0.03, 0.15)
        c.rectangle(tx, WALL_GALLERY[0], tw, WALL_GALLERY[1] - WALL_GALLERY[0])
        c.set_source(g)
        c.fill()
        c.restore()
    c.set_operator(cairo.OPERATOR_OVER)
    for x in (60, 90, 250, 280):
        window(x, 196)
    # two dark yews at the castle's foot, where the map writes its third row of numbers; the
    # hill has the same two underneath, where the mound fades into it
    c.set_operator(cairo.OPERATOR_ATOP)
    castle_yews(c, CASTLE_BOX[1])
    c.set_operator(cairo.OPERATOR_OVER)
    # the castle's shadow on its mound, thrown to the lower left
    img = to_array(s)
    a = img[..., 3].astype(np.float32)
    rows = np.arange(H)[:, None] + CASTLE_BOX[1]
    a *= np.clip((336 - rows) / 6.0, 0, 1)
    a[rows[:, 0] < 32, :] = 0
    a[:, 336 - CASTLE_BOX[0]:] = 0
    img[..., 3] = np.rint(a).astype(np.uint8)
    return img


# ---------------------------------------------------------------- the menu valley

MENU_LIGHT = Light(980, -60, (1.0, 0.90, 0.70), (0.24, 0.30, 0.50), 0.55)


# The clouds behind the castle, laid out by hand round the texts the screens write there: the
# players screen's red warning beside its first slots and its dark blue prompt want bright cloud
# behind them, the level map's first number deep sky. Heaps as painter.cloud_heaps() takes them.
MENU_FAR_CLOUD = [
    # high on the left, its underside a row of broad round lobes just above the first number
    (112, 100, False, [
        (-45, 50, 52), (0, 38, 50), (48, 30, 40), (88, 44, 36), (125, 60, 28), (150, 76, 18),
        (20, 68, 34), (62, 66, 32), (-20, 75, 32), (105, 74, 26), (112, 36, 20), (138, 52, 15),
        (158, 66, 11),
        (-22, 92, 20, 1.9), (28, 100, 22, 1.6), (84, 90, 20, 2.2), (120, 97, 19, 1.6)]),
]
MENU_NEAR_CLOUDS = [
    # low on the left, its puffy tops below the first number
    (292, 170, True, [
        (-50, 195, 70), (-5, 185, 55), (45, 190, 55), (95, 190, 50), (-20, 245, 50), (28, 252, 44),
        (-28, 148, 30), (6, 140, 20), (28, 146, 24), (58, 153, 26), (90, 150, 22), (116, 137, 24)]),
    # towering behind the keep, closing the gap between the two on its right; the sky shows
    # again between the keep and the tower on the right, beside the second number
    (292, 220, True, [
        (150, 205, 72), (205, 200, 72), (245, 215, 55), (165, 140, 46), (190, 110, 40),
        (200, 86, 28), (206, 135, 25), (250, 162, 30), (138, 165, 36), (170, 80, 30),
        (265, 185, 30), (134, 116, 22), (152, 98, 26)]),
    # small and high over the slot column, under the prompt
    (58, 50, False, [
        (235, 48, 16, 1.6), (262, 40, 22), (292, 32, 26), (326, 28, 28), (360, 34, 24),
        (392, 42, 20), (420, 48, 14, 1.6), (250, 52, 14, 2.2), (285, 52, 16, 2.4),
        (330, 51, 17, 2.4), (375, 52, 15, 2.2), (410, 54, 11, 2.0)]),
]


def menu_clouds(cv, light):
    """The sunlit clouds behind the castle and over the slot column: one far off, a little greyer,
    and two nearer ones in front of it with a gap of deep sky between them, and the small one.
    They draw from their own seed, so that the rest of the valley does not follow their shapes."""
    rnd = np.random.default_rng(11)
    P.cloud_heaps(cv, rnd, light, MENU_FAR_CLOUD, (1.0, 0.99, 0.97), (0.86, 0.87, 0.94),
                  billows=0.4)
    P.cloud_heaps(cv, rnd, light, MENU_NEAR_CLOUDS, (1.0, 0.98, 0.94), (0.74, 0.77, 0.88),
                  billows=0.9)


def menu_landscape(mound=False):
    """The valley of the main menu, castle-free: late afternoon, the light from the upper right,
    a deep sky with its clouds kept clear of where the level map writes its numbers, blue peaks
    far off, a lake, and the castle's green hill on the left. With `mound` the hill has the
    castle's mound on its crest and the road climbs it to the gate: the ground of the castle's
    layer, the same valley to the pixel elsewhere."""
    cv = Canvas()
    rnd = np.random.default_rng(1234)
    light = MENU_LIGHT
    P.sky(cv, [(0, (0.06, 0.17, 0.44)), (0.55, (0.14, 0.31, 0.62)), (1.0, (0.30, 0.46, 0.70))], 300)
    P.sun_glow(cv, light, 420, 0.16)
    # clouds sit in the gaps between the rows of level numbers: above the first, and between
    # the first and the second
    P.cumulus(cv, rnd, light, [(600, 92, 240, 56), (730, 186, 150, 26), (420, 180, 120, 20)],
              (0.96, 0.90, 0.82), (0.30, 0.36, 0.56), alpha=0.95, billows=0.7)
    menu_clouds(cv, light)
    haze = (0.36, 0.48, 0.68)
    peaks = landscapes.peak_row(rnd, 8, (205, 265), (9000, 14000), (110, 180))
    far = landscapes.mountains(cv, rnd, light, 318, peaks,
                               ((0.46, 0.52, 0.68), (0.18, 0.24, 0.44)),
                               ((0.80, 0.82, 0.88), (0.40, 0.46, 0.64)), haze, sun=(0.7, 0.6, -0.2),
                               snow_line=0.5, snow_cover=0.4, haze_amount=0.3, mist=0.35, bottom=330)
    far.commit()
    mid = landscapes.hills(cv, rnd, light, 322, 16, 200, 0.3, (0.32, 0.48, 0.24), (0.14, 0.24, 0.14),
                           haze, 0)
    P.forest_band(mid, rnd, light, 7, landscapes.leaf_set((0.14, 0.30, 0.12)), depth=10, density=0.8)
    mid.haze(haze, 0.2, mist=0.2)
    mid.commit()
    P.water(cv, rnd, 336, 460, tint=(0.08, 0.18, 0.34), light=light, glitter=0.0, ripple=0.4)
    shore = landscapes.hills(cv, rnd, light, 430, 26, 240, 0.7, (0.36, 0.54, 0.20), (0.12, 0.24, 0.10),
                             haze, 0, crest=0.15)
    # a hamlet on the far shore, its cottages between the rows of the level map's numbers; the
    # groves keep off it, since they are drawn over it
    hamlet = ((600, 462, 44), (652, 455, 38), (706, 466, 46))
    for hx, hy, hs in hamlet:
        P.draw_on(shore, props.cottage, hx, hy, hs, light)

    def on_hamlet(x, y):
        return any(abs(x - hx) < hs * 0.5 + 22 and hy - 60 < y < hy + 14 for hx, hy, hs in hamlet)
    P.groves(shore, rnd, 4, 5, 40, P.tree_round, 48, y_span=(4, 100), lone=2, avoid=on_hamlet,
             light=light, leaf=landscapes.leaf_set((0.16, 0.36, 0.12)), jitter=rnd)
    shore.commit()
    # the castle's hill on the left, sloping down toward the middle of the valley
    x = np.arange(cv.w + 1, dtype=np.float32)
    fall = np.maximum(x - 300, 0)
    ys = (292 - 10 * np.sin(np.clip(x / 340, 0, 1) * math.pi) + fall ** 2 / 260 * 0.9
          + (noise.fbm1(rnd, cv.w + 1, 60, octaves=3) - 0.5) * 4).astype(np.float32)
    hill = Layer(cv, np.minimum(ys, mound_top(cv.w, cv.h)) if mound else ys, 0.9)
    # the slope takes its light from the crest without the mound, whose steep sides would
    # otherwise light or shade whole columns of it
    f = np.clip(Layer(cv, ys, 0.9).facing(light, falloff=400, gain=5.0)
                + hill.relief(light, rnd, 120, 0.6), -1, 1)
    hill.paint_ground(light, (0.33, 0.50, 0.17), (0.11, 0.24, 0.10), facing=f, face_amount=0.55,
                      crest=0.12, mottle=noise.fbm2(rnd, cv.h, cv.w, 70), mottle_amount=0.2,
                      grain=noise.fbm2(rnd, cv.h, cv.w, 3, aspect=0.3), grain_amount=0.05)
    # The castle's side of the hill is a field of ripe barley, light enough for the players
    # screen's red warning, up to a hedge that runs down the slope beside the slot column.
    edge = field_edge(cv.ys)
    inside = np.clip((edge - cv.xs) / 3.0, 0, 1)[..., None]
    furrows = noise.fbm2(rnd, cv.h, cv.w, 5, aspect=6.0)
    t = np.clip(0.62 + 0.35 * f + 0.5 * (furrows - 0.5), 0, 1)[..., None]
    barley = lerp(np.array(FIELD[0]), np.array(FIELD[2]), t)
    hill.rgb = hill.rgb * (1 - inside) + barley * inside

    P.draw_on(hill, barley_stalks, np.random.default_rng(77), 5200, 265, 600, hill.ys)

    def hedge(c):
        """A hedgerow of small bushes along the field's edge."""
        hrnd = np.random.default_rng(31)
        leaf = landscapes.leaf_set((0.12, 0.28, 0.10))
        for yy in np.arange(286, 612, 7.0):
            xx = field_edge(yy)
            P.shrub(c, xx + hrnd.uniform(-1.5, 1.5), yy, 9 + 6 * (yy - 286) / 326, light, leaf,
                    jitter=hrnd)
    P.draw_on(hill, hedge)

    def road(c):
        road_path(c, CASTLE_BOX[1], first=0 if mound else 1)
        c.set_source_rgba(0.80, 0.74, 0.60, 0.95)
        c.set_line_width(10)
        c.stroke()
        road_path(c, CASTLE_BOX[1], first=0 if mound else 1)
        c.set_source_rgba(0.96, 0.92, 0.80, 0.7)
        c.set_line_width(4)
        c.stroke()
    P.draw_on(hill, road)
    landscapes.flowers(hill, rnd, 420, [(0.95, 0.85, 0.30), (0.90, 0.90, 0.80), (0.80, 0.45, 0.60)],
                       (40, 300), 1.4)
    P.scatter(hill, rnd, 9, P.tree_round, 40, y_span=(30, 240), x_span=(380, 560), light=light,
              leaf=landscapes.leaf_set((0.16, 0.36, 0.12)), jitter=rnd)

    # Dark clipped yews stand in the barley in two rows down the road, where the level map writes
    # its numbers under its first two columns.
    P.draw_on(hill, lambda c: [yew(c, k) for k in range(2, len(YEWS))])
    P.draw_on(hill, castle_yews, 0)
    hill.commit()
    # an old tree framing the foot of the picture
    s, c = P.surface(cv.w, cv.h)
    frame_leaf = ((0.03, 0.10, 0.05), (0.09, 0.24, 0.09), (0.30, 0.48, 0.16))
    P.tree_round(c, 788, 612, 150, light, frame_leaf, jitter=rnd, kind="broad")
    cv.put_rgba(P.to_array(s).astype(np.float32) / 255)
    # the corners darken, the barley field at the left far less than the rest
    d = np.hypot((cv.xs - cv.w / 2) / (cv.w / 2), (cv.ys - cv.h / 2) / (cv.h / 2)) / math.sqrt(2)
    fade = P.smoothstep(0.45, 0.95, d) * (0.06 + 0.24 * P.smoothstep(150, 380, cv.xs))
    cv.rgb = cv.rgb * (1 - fade)[..., None]
    P.grain(cv, rnd, 0.008)
    return cv.result()


def crown(c, x, y, s, rot):
    """A little jewelled crown perched on the title's first letter."""
    c.save()
    c.translate(x, y)
    c.rotate(rot)
    c.scale(s, s)
    pts = [(-18, 10), (-20, -8), (-10, 1), (0, -13), (10, 1), (20, -8), (18, 10)]
    poly(c, pts)
    c.set_source_rgb(0.25, 0.07, 0.0)
    c.set_line_width(5)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke_preserve()
    g = cairo.LinearGradient(0, -13, 0, 10)
    g.add_color_stop_rgb(0, 1.0, 0.97, 0.7)
    g.add_color_stop_rgb(0.6, 1.0, 0.75, 0.2)
    g.add_color_stop_rgb(1, 0.75, 0.4, 0.05)
    c.set_source(g)
    c.fill()
    c.rectangle(-18, 6, 36, 5)
    c.set_source_rgb(0.85, 0.5, 0.08)
    c.fill()
    for jx, jy, col in ((-20, -8, (0.2, 0.5, 1.0)), (0, -13, (0.95, 0.1, 0.15)),
                        (20, -8, (0.2, 0.8, 0.3)), (0, 4, (0.95, 0.1, 0.15))):
        c.arc(jx, jy, 3.2, 0, 2 * math.pi)
        c.set_source_rgb(*col)
        c.fill()
        c.arc(jx - 1, jy - 1, 1.1, 0, 2 * math.pi)
        c.set_source_rgba(1, 1, 1, 0.9)
        c.fill()
    c.restore()


def title_art():
    """The title lettering at 432 x 112; the right 12 columns stay empty (drawn at x = 380)."""
    def draw(c):
        fancy_text(c, "Sparkvale", FONT_SQUEALER, 84, 210, 84, (1.0, 0.97, 0.62), (0.98, 0.52, 0.06),
                   outline=(0.25, 0.07, 0.0), outline_w=3.2, shadow=0.55, glow=(1.0, 0.8, 0.3))
        crown(c, 44, 17, 0.95, -0.22)
        flare(c, 282, 22, 16, (1, 1, 0.9), 0.95, rays=4)
        flare(c, 62, 6, 9, (1, 1, 0.9), 0.85, rays=4, rot=0.4)
    img = render(432, 112, draw)
    img[:, 420:] = 0
    return img


def half_map(rgba, size):
    """A picture shrunk to a particle map: colours on black, red above 0 wherever it is lit."""
    a = rgba.astype(np.float32)
    pm = a[..., :3] * (a[..., 3:4] / 255.0)
    small = np.asarray(Image.fromarray(np.clip(pm, 0, 255).astype(np.uint8)).resize(size, Image.BOX))
    al = np.asarray(Image.fromarray(rgba[..., 3]).resize(size, Image.BOX))
    out = small.copy()
    lit = al > 90
    out[~lit] = 0
    out[..., 0][lit] = np.maximum(out[..., 0][lit], 50)
    return out


def _paint(name):
    return name, landscapes.RECIPES[name]()


def generate():
    # every picture draws from its own seed, so painting them side by side gives the same bytes
    names = [f"{theme}{v}" for theme in "ABCDEF" for v in (1, 2, 3)]
    with multiprocessing.get_context("fork").Pool(min(4, os.cpu_count() or 1)) as pool:
        for name, img in pool.imap(_paint, names):
            save_jpg(f"images/bckg{name}.jpg", no_black(img), quality=88)
    # main menu trio: identical pixels outside the castle, the crop equal to the full picture
    land = menu_landscape()
    castle = castle_layer(menu_landscape(mound=True))
    full = np.dstack([land, np.full(land.shape[:2], 255, np.uint8)])
    full = over(full, castle, *CASTLE_BOX)[..., :3]
    save_jpg("images/interface/bckg_main_menu_nocastle.jpg", no_black(land), quality=90)
    save_jpg("images/interface/bckg_main_menu.jpg", no_black(full), quality=90)
    save_jpg("images/interface/bckg_main_menu_onlycastle.jpg", no_black(full)[:352, :352], quality=90)
    save_png("images/map_castle.png", half_map(castle, (136, 126)))
    title = title_art()
    save_png("images/interface/title.png", title)
    save_png("images/map_title.png", half_map(title, (216, 56)))
    # loading picture: the moonlit lake, with the title and a row of gems
    load = landscapes.RECIPES["F2"]()
    s = from_array(np.dstack([load, np.full(load.shape[:2], 255, np.uint8)]))
    c = cairo.Context(s)
    c.save(); c.translate(400 - 432 * 0.85, 170); c.scale(1.7, 1.7)
    paint_array(c, title, 0, 0)
    c.restore()
    import gems
    x = 400 - 7 * 56 / 2
    for k in range(7):
        name, w, h, n, fps = gems.GEMS[k]
        g = gems.gem_cell(k)[:, :w]
        c.save(); c.translate(x + k * 56 + 28 - w * 0.7, 380 - h * 0.7); c.scale(1.4, 1.4)
        paint_array(c, g, 0, 0)
        c.restore()
    save_jpg("images/interface/loading_logo.jpg", no_black(to_array(s)[..., :3]), quality=88)
