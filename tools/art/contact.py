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


# ---------------------------------------------------------------- mock-up screens

def _load(rel):
    return Image.open(os.path.join(ASSETS, rel)).convert("RGBA")


def _cell(rel, w, h, i, cols=None):
    im = _load(rel)
    cols = cols or im.size[0] // w
    return im.crop(((i % cols) * w, (i // cols) * h, (i % cols) * w + w, (i // cols) * h + h))


def _paste(dst, im, x, y, alpha=1.0):
    if alpha < 1.0:
        a = np.asarray(im).copy()
        a[..., 3] = (a[..., 3] * alpha).astype(np.uint8)
        im = Image.fromarray(a)
    dst.alpha_composite(im, (int(x), int(y)))


def _text(d, xy, s, size, fill, font="/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf"):
    from PIL import ImageFont
    d.text(xy, s, fill=fill, font=ImageFont.truetype(font, size))


def mock_menu():
    scr = _load("images/interface/bckg_main_menu.jpg")
    _paste(scr, _load("images/interface/chain_kv.png"), 490, 0)
    d = ImageDraw.Draw(scr)
    _paste(scr, _cell("images/interface/button_kv_play_off.png", 112, 74, 3), 544, 111)
    _text(d, (575, 132), "Start", 20, (32, 208, 255))
    for k, (y, cap) in enumerate(zip((198, 251, 305, 359, 415),
                                     ("Select Player", "Options", "Highscores", "Relaxed Play", "Exit"))):
        strip = "images/interface/button_kv_on.png" if k == 1 else "images/interface/button_kv_off.png"
        if k == 1:
            _paste(scr, _load("images/interface/button_kv_glow.png"), 529 - 6, y - 7)
        _paste(scr, _cell(strip, 140, 41, k * 3), 529, y)
        _text(d, (545, y + 9), cap, 16, (32, 208, 255))
    _paste(scr, _load("images/interface/title.png"), 380, 4)
    return scr


def mock_play():
    import math
    scr = _load("images/bckgA1.jpg")
    # board 8 x 8 of 48 px cells at (100, 80)
    gems = [("pieces/Gem%d.png" % k) for k in range(7)]
    sizes = [(44, 34), (50, 47), (40, 44), (36, 42), (36, 38), (45, 45), (45, 45)]
    rnd = np.random.default_rng(3)
    for j in range(9):
        for i in range(10):
            x, y = 90 + i * 52, 70 + j * 52
            if (i, j) in ((0, 0), (9, 0), (4, 4)):
                continue
            kind = int(rnd.integers(0, 3))
            tile = (_load("images/tile_empty.png") if kind == 0 else
                    _cell("images/tile_1x40.png", 48, 48, int(rnd.integers(0, 40))) if kind == 1 else
                    _cell("images/tile_2x40.png", 48, 48, int(rnd.integers(0, 40))))
            tile = tile.resize((52, 52), Image.BILINEAR)
            _paste(scr, tile, x, y, 0.85)
    for (i, j), name in (((0, 0), "ContTile_corner1.png"), ((4, 4), "ContTile_Cross.png")):
        _paste(scr, _load("images/" + name).resize((52, 52)), 90 + i * 52 + 1, 70 + j * 52 + 1)
    for j in range(9):
        for i in range(10):
            if (i, j) in ((0, 0), (9, 0), (4, 4)):
                continue
            k = int(rnd.integers(0, 7))
            w, h = sizes[k]
            g = _cell("images/" + gems[k], w, h, int(rnd.integers(0, 30)))
            g = g.resize((int(w * 0.9 * 52 / 48), int(h * 0.9 * 52 / 48)), Image.BILINEAR)
            cx, cy = 90 + i * 52 + 26, 70 + j * 52 + 26
            _paste(scr, g, cx - g.size[0] / 2, cy - g.size[1] / 2)
            if (i + j * 3) % 17 == 0:
                ch = _cell("images/chain1.png", 64, 64, 0).resize((60, 60))
                _paste(scr, ch, cx - 30, cy - 30)
            elif (i * 7 + j) % 23 == 0:
                _paste(scr, _cell("images/pumpkinx9.png", 54, 54, 2).resize((40, 40)), cx - 14, cy - 14)
    _paste(scr, _cell("images/multicolor.png", 56, 56, 3), 90 + 2 * 52 - 2, 70 + 7 * 52 - 2)
    _paste(scr, _cell("images/tar.png", 32, 32, 3), 90 + 6 * 52 + 10, 70 + 2 * 52 + 10)
    _paste(scr, _cell("images/launcher.png", 48, 48, 3), 90 + 8 * 52 + 2, 70 + 5 * 52 + 2)
    _paste(scr, _load("images/tile_selected.png").resize((52, 52)), 90 + 3 * 52, 70 + 3 * 52)
    # HUD
    d = ImageDraw.Draw(scr)
    d.rectangle((685, 112, 685 + 95, 112 + 145), fill=(28, 43, 69))
    d.rectangle((686, 418, 686 + 97, 418 + 107), fill=(28, 43, 69))
    oval = _cell("images/interface/ovale_hammer2.png", 103, 115, 9)
    _paste(scr, oval, 682, 413)
    hm = _cell("images/interface/hammer.png", 70, 84, 0)
    _paste(scr, hm, 734 - 35, 471 - 42)
    x, y = 678, 128
    _paste(scr, _load("images/hourglass/hourglass_back.png"), x, y, 0.75)
    _paste(scr, _cell("images/hourglass/sand_anim_up.png", 116, 58, 20, 11), x, y)
    _paste(scr, _cell("images/hourglass/sand_anim_down.png", 116, 41, 20, 11), x, y + 58)
    _paste(scr, _load("images/hourglass/hourglass_front.png"), x, y, 0.8)
    _paste(scr, _load("images/interface/ingame_interface.png"), 675, 12)
    for txt, (tx, ty) in (("12", (755, 275)), ("3", (755, 318)), ("48250", (714, 387))):
        _text(d, (tx, ty), txt, 16, (16, 16, 16))
        _text(d, (tx + 1, ty - 1), txt, 16, (118, 183, 215))
    _paste(scr, _cell("images/interface/button_anim2_off.png", 90, 26, 0), 689, 542)
    _text(d, (700, 545), "Main Menu", 14, (32, 208, 255))
    return scr


def mock_dialogs():
    scr = _load("images/interface/bckg_main_menu.jpg")
    _paste(scr, _load("images/interface/frame.png"), 344, 127)
    _paste(scr, _load("images/interface/opt_settings.png"), 344, 127)
    for k, v in enumerate((0.8, 0.6, 0.4, 0.1)):
        _paste(scr, _cell("images/interface/opt_cursor.png", 49, 35, k == 1), 423 + 192 * v, 195 + 72 * k)
    _paste(scr, _cell("images/interface/opt_check.png", 34, 25, 1), 584, 513)
    _paste(scr, _cell("images/interface/opt_check.png", 34, 25, 0), 584, 468)
    fr = _load("images/interface/frame.png").resize((400, 230), Image.BILINEAR)
    _paste(scr, fr, 0, 330)
    _paste(scr, _load("images/interface/Fond_Game_Datas.png").resize((330, 150), Image.NEAREST), 5, 170)
    return scr


def mock_help(page=2):
    scr = _load("images/interface/bckg_main_menu.jpg")
    _paste(scr, _load("images/interface/frame.png"), 344, 127)
    from ui import HELP_PAGES
    from PIL import ImageFont
    f = ImageFont.truetype("/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf", 11)
    d = ImageDraw.Draw(scr)
    _paste(scr, _load("images/interface/Help0%d.png" % (page + 1)), 368 if page == 2 else 364, 151)
    y = 153
    for para in HELP_PAGES[page]:
        words = para.split(" ") if para else [""]
        line = ""
        for w in words:
            t = (line + " " + w) if line else w
            if f.getlength(t) >= 280:
                d.text((434, y), line, font=f, fill=(255, 255, 255)); y += 13; line = w
            else:
                line = t
        d.text((434, y), line, font=f, fill=(255, 255, 255)); y += 13
    return scr


def write_mockups():
    for name, fn in (("mock_menu", mock_menu), ("mock_play", mock_play),
                     ("mock_dialogs", mock_dialogs), ("mock_help", mock_help),
                     ("mock_help0", lambda: mock_help(0)), ("mock_help1", lambda: mock_help(1))):
        fn().convert("RGB").save(os.path.join(PREVIEW, name + ".png"))
