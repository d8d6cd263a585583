"""A contact sheet of everything generated, for judging the set at a glance (not embedded)."""
import os

import numpy as np
from PIL import Image, ImageDraw

from lib import ASSETS

PREVIEW = os.path.join(os.path.dirname(os.path.abspath(__file__)), "preview")


def checker(w, h):
    y, x = np.mgrid[0:h, 0:w]
    v = np.where(((x // 8) + (y // 8)) % 2 == 0, 52, 66).astype(np.uint8)
    return np.dstack([v, v, v + 12])


def thumb(path, maxw):
    im = Image.open(path)
    im = im.convert("RGBA")
    w, h = im.size
    # long strips: show the first cells folded onto rows
    if w > maxw and w / h > 6:
        rows = min(4, (w + maxw - 1) // maxw)
        parts = [im.crop((k * maxw, 0, min(w, (k + 1) * maxw), h)) for k in range(rows)]
        out = Image.new("RGBA", (maxw, h * rows))
        for k, p in enumerate(parts):
            out.paste(p, (0, k * h))
        im = out
    w, h = im.size
    if w > maxw:
        im = im.resize((maxw, max(1, int(h * maxw / w))), Image.LANCZOS)
    bg = Image.fromarray(checker(*im.size)).convert("RGBA")
    bg.alpha_composite(im)
    return bg.convert("RGB")


def write(written):
    os.makedirs(PREVIEW, exist_ok=True)
    pngs = [r for r, k in written if k in ("RGBA", "RGB")]
    jpgs = [r for r, k in written if k == "JPEG"]
    _sheet(pngs, 560, os.path.join(PREVIEW, "contact.png"))
    _sheet(jpgs, 260, os.path.join(PREVIEW, "contact_jpg.png"))


def _sheet(rels, maxw, out):
    if not rels:
        return
    tiles = [(r, thumb(os.path.join(ASSETS, r), maxw)) for r in rels]
    W = 1700
    x = y = 0
    row_h = 0
    placed = []
    for r, t in tiles:
        w, h = t.size
        if x + w > W:
            x = 0
            y += row_h + 16
            row_h = 0
        placed.append((r, t, x, y))
        x += w + 10
        row_h = max(row_h, h)
    sheet = Image.new("RGB", (W, y + row_h + 16), (24, 26, 34))
    d = ImageDraw.Draw(sheet)
    for r, t, x, y in placed:
        sheet.paste(t, (x, y + 12))
        d.text((x, y), os.path.basename(r), fill=(200, 200, 160))
    sheet.save(out)
