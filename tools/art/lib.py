"""Drawing helpers shared by the art generator: cairo surfaces, colour maths, strips and file output.

Everything here is deterministic: no clocks, no unseeded randomness, fixed encoder settings.
"""
import math
import os

import cairo
import numpy as np
from PIL import Image, ImageFilter

ASSETS = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "assets"))

# The game's three faces, resolved by fontconfig to the same files cmake/fonts.cmake embeds.
FONT_SQUEALER = "Leckerli One"
FONT_MAIN = "Linux Biolinum O"
FONT_SERIF = "Linux Libertine O"

WRITTEN = []  # (relative path, kind) of every file written, for the contact sheet


# ---------------------------------------------------------------- surfaces

def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(s)
    c.set_antialias(cairo.ANTIALIAS_BEST)
    return s, c


def to_array(s):
    """Un-premultiplied RGBA uint8 array of a cairo ARGB32 surface."""
    s.flush()
    w, h, stride = s.get_width(), s.get_height(), s.get_stride()
    a = np.frombuffer(s.get_data(), np.uint8).reshape(h, stride // 4, 4)[:, :w].astype(np.float32)
    b, g, r, al = a[..., 0], a[..., 1], a[..., 2], a[..., 3]
    safe = np.where(al > 0, al, 1.0)
    out = np.empty((h, w, 4), np.float32)
    out[..., 0] = np.where(al > 0, r * 255.0 / safe, 0)
    out[..., 1] = np.where(al > 0, g * 255.0 / safe, 0)
    out[..., 2] = np.where(al > 0, b * 255.0 / safe, 0)
    out[..., 3] = al
    return np.clip(np.rint(out), 0, 255).astype(np.uint8)


def from_array(arr):
    """A cairo surface holding an RGBA uint8 array (premultiplied on the way in)."""
    h, w = arr.shape[:2]
    if arr.shape[2] == 3:
        arr = np.dstack([arr, np.full((h, w), 255, np.uint8)])
    a = arr.astype(np.float32)
    al = a[..., 3:4] / 255.0
    pm = np.empty((h, w, 4), np.uint8)
    pm[..., 0] = np.rint(a[..., 2] * al[..., 0])
    pm[..., 1] = np.rint(a[..., 1] * al[..., 0])
    pm[..., 2] = np.rint(a[..., 0] * al[..., 0])
    pm[..., 3] = arr[..., 3]
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = s.get_stride()
    buf = np.frombuffer(s.get_data(), np.uint8).reshape(h, stride // 4, 4)
    buf[:, :w] = pm
    s.mark_dirty()
    return s


def render(w, h, draw, *args):
    s, c = surface(w, h)
    draw(c, *args)
    return to_array(s)


def strip(w, h, count, draw, cols=None):
    """Count cells laid row by row (one row unless cols is given), draw(ctx, i, t), t = i / count.
    The game's loader refuses pictures over 4096 pixels on a side, so long strips fold."""
    cells = [render(w, h, draw, i, i / count) for i in range(count)]
    cols = cols or count
    rows = (count + cols - 1) // cols
    out = np.zeros((rows * h, cols * w, 4), np.uint8)
    for i, cell in enumerate(cells):
        out[(i // cols) * h:(i // cols + 1) * h, (i % cols) * w:(i % cols + 1) * w] = cell
    return out


# ---------------------------------------------------------------- filters

def blur(arr, radius):
    """Gaussian blur of an RGBA array, done on premultiplied colour so edges do not darken."""
    a = arr.astype(np.float32)
    al = a[..., 3:4] / 255.0
    pm = np.concatenate([a[..., :3] * al, a[..., 3:4]], axis=2)
    chans = [np.asarray(Image.fromarray(np.clip(pm[..., k], 0, 255).astype(np.uint8))
                        .filter(ImageFilter.GaussianBlur(radius)), np.float32) for k in range(4)]
    out = np.dstack(chans)
    al2 = np.where(out[..., 3:4] > 0, out[..., 3:4] / 255.0, 1.0)
    rgb = np.where(out[..., 3:4] > 0, out[..., :3] / al2, 0)
    return np.clip(np.rint(np.concatenate([rgb, out[..., 3:4]], axis=2)), 0, 255).astype(np.uint8)


def blur_rgb(arr, radius):
    return np.asarray(Image.fromarray(arr).filter(ImageFilter.GaussianBlur(radius)))


def over(dst, src, x=0, y=0):
    """Alpha-composite src over dst (both RGBA arrays) at (x, y); returns a new array."""
    s = from_array(dst)
    c = cairo.Context(s)
    c.set_source_surface(from_array(src), x, y)
    c.paint()
    return to_array(s)


def paint_array(c, arr, x=0, y=0, alpha=1.0):
    src = from_array(arr)
    c.save()
    c.set_source_surface(src, x, y)
    c.paint_with_alpha(alpha)
    c.restore()


# ---------------------------------------------------------------- colour

def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def rgb(hexstr):
    hexstr = hexstr.lstrip("#")
    return tuple(int(hexstr[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def lighten(col, t):
    return mix(col, (1, 1, 1), t)


def darken(col, t):
    return mix(col, (0, 0, 0), t)


# ---------------------------------------------------------------- shapes

def rounded_rect(c, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    c.close_path()


def poly(c, pts):
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    c.close_path()


def star(c, cx, cy, r_out, r_in, n, rot=0.0):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = rot + k * math.pi / n - math.pi / 2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    poly(c, pts)


def radial_glow(c, cx, cy, r, col, alpha=1.0, stops=((0, 1), (0.35, 0.55), (1, 0))):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    for t, a in stops:
        g.add_color_stop_rgba(t, col[0], col[1], col[2], a * alpha)
    c.set_source(g)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.fill()


def flare(c, cx, cy, r, col, alpha=1.0, rays=4, rot=0.0, width=0.12):
    """A star flare: thin tapered rays over a small soft core."""
    radial_glow(c, cx, cy, r * 0.55, col, alpha * 0.9)
    for k in range(rays):
        a = rot + k * math.pi * 2 / rays
        c.save()
        c.translate(cx, cy)
        c.rotate(a)
        g = cairo.LinearGradient(0, 0, r, 0)
        g.add_color_stop_rgba(0, col[0], col[1], col[2], alpha)
        g.add_color_stop_rgba(1, col[0], col[1], col[2], 0)
        c.set_source(g)
        c.move_to(0, -r * width)
        c.line_to(r, 0)
        c.line_to(0, r * width)
        c.close_path()
        c.fill()
        c.restore()
    radial_glow(c, cx, cy, r * 0.22, (1, 1, 1), alpha)


def text_path(c, text, family, size, x, y, bold=False, anchor="left"):
    c.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                       cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    c.set_font_size(size)
    ext = c.text_extents(text)
    if anchor == "center":
        x -= ext.x_advance / 2
    elif anchor == "right":
        x -= ext.x_advance
    c.move_to(x, y)
    c.text_path(text)
    return ext


def fancy_text(c, text, family, size, x, y, fill_top, fill_bottom, outline=(0.1, 0.05, 0.0),
               outline_w=3.0, shadow=0.6, anchor="center", bold=False, glow=None):
    """Display lettering: soft drop shadow, dark outline, vertical gradient fill, top sheen."""
    c.save()
    c.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                       cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    c.set_font_size(size)
    fe = c.font_extents()
    top, bottom = y - fe[0] * 0.75, y + fe[1] * 0.2
    if shadow:
        c.new_path()
        text_path(c, text, family, size, x + size * 0.04, y + size * 0.06, bold, anchor)
        c.set_source_rgba(0, 0, 0, shadow)
        c.set_line_width(outline_w * 2)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.stroke_preserve()
        c.fill()
    c.new_path()
    text_path(c, text, family, size, x, y, bold, anchor)
    if glow:
        c.set_source_rgba(glow[0], glow[1], glow[2], 0.35)
        c.set_line_width(outline_w * 3.2)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.stroke_preserve()
    c.set_source_rgb(*outline)
    c.set_line_width(outline_w * 2)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke_preserve()
    g = cairo.LinearGradient(0, top, 0, bottom)
    g.add_color_stop_rgb(0, *fill_top)
    g.add_color_stop_rgb(1, *fill_bottom)
    c.set_source(g)
    c.fill_preserve()
    # sheen on the upper half of the letters
    c.clip()
    g = cairo.LinearGradient(0, top, 0, (top + bottom) / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.55)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.0)
    c.set_source(g)
    c.rectangle(x - 2000, top - 50, 4000, (bottom - top) / 2 + 50)
    c.fill()
    c.restore()


# ---------------------------------------------------------------- output

def _path(rel):
    p = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


def save_png(rel, arr):
    """RGBA arrays become RGBA PNGs (colour type 6); RGB arrays become 24-bit PNGs (type 2)."""
    mode = "RGBA" if arr.shape[2] == 4 else "RGB"
    Image.fromarray(np.ascontiguousarray(arr), mode).save(_path(rel), "PNG", optimize=True)
    WRITTEN.append((rel, mode))


def save_jpg(rel, arr, quality=88):
    """Baseline JPEG without chroma subsampling: every 8x8 block decodes on its own, so two
    pictures that share the pixels of a block decode to the same pixels there."""
    Image.fromarray(np.ascontiguousarray(arr[..., :3]), "RGB").save(
        _path(rel), "JPEG", quality=quality, subsampling=0, optimize=True)
    WRITTEN.append((rel, "JPEG"))


def save_text(rel, text):
    with open(_path(rel), "wb") as f:
        f.write(text.encode("latin-1"))
    WRITTEN.append((rel, "text"))


def rng(seed):
    return np.random.default_rng(seed)
