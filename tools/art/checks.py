"""The generator's self-checks on the pictures it has just written: every gem stands out from every
tile it can sit on and from every other gem, also to a player without red, green or blue cones,
no gem has a hole, the red bacteria reads apart from the plain one for a
red-green colour-blind player, a gem shows through its double chain, the texts the screens write
over the menu picture read on it (the level map's white numbers, the players screen's dark blue
prompt and red warning), and the menu pictures agree outside the castle.

run() prints the tables, writes them to tools/art/preview/checks.txt and fails the generator when
a check does not hold."""
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import gems
import measure
import tiles
from lib import ASSETS

PREVIEW = os.path.join(os.path.dirname(os.path.abspath(__file__)), "preview")

MIN_DELTA_E = 25.0          # gem body against tile plate (CIE76)
# CIEDE2000 distances: gem body against tile plate, in normal vision and under each simulation
# of a missing cone type, and between any two gem bodies under each simulation
MIN_DE2000_ON_TILE = {"normal": 20.0, "protanopia": 12.0, "deuteranopia": 12.0, "tritanopia": 12.0}
MIN_DE2000_GEMS = {"protanopia": 10.0, "deuteranopia": 10.0, "tritanopia": 10.0}
MIN_LABEL_CONTRAST = 3.0    # white text against the 90th percentile of the picture behind it
# WCAG contrast of a text's colour against the middle of the picture under its letters
MIN_TEXT_CONTRAST = {"number": 4.0, "prompt": 4.5, "warning": 4.5}
MAX_CHAIN_COVER = 0.40      # share of the gem hidden by the double chain
MIN_BACTERIA_DL = 12.0      # mean lightness difference of the two bacteria, seen without green cones
MAX_BACTERIA_OVERLAP = 0.85  # silhouette overlap (intersection over union) of the two bacteria

# name, file, frames, the rim round the plate a gem sits on (px)
TILES = (("empty", "tile_empty.png", 1, tiles.FLOOR_RIM), ("gold", "tile_1x40.png", 40, tiles.PLATE_RIM),
         ("silver", "tile_2x40.png", 40, tiles.PLATE_RIM))

# The level map's grid: slot corners and the label centred 71 px below each slot's top.
LABEL_CENTRES = [(45 + c * 125 + 40, 43 + r * 93 + 71) for r in range(5) for c in range(6)]
LABEL_HALF_W, LABEL_HALF_H = 20, 7

# The faces the game writes these texts in (cmake/fonts.cmake), at the sizes it uses.
SCRIPT_FACE = "/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf"
PLAIN_FACE = "/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf"


def menu_texts():
    """(kind, text, face, size, x, y, centred, colour) of every text written over the menu
    picture: the level map's numbers centred 71 px below each slot's top (the first and the
    last page), the players screen's prompt centred above the slot column and its warning
    beside each slot."""
    out = []
    for page in (0, 4):
        for r in range(5):
            for c in range(6):
                out.append(("number", "-%d-" % (30 * page + 6 * r + c + 1), PLAIN_FACE, 16,
                            45 + c * 125 + 40, 43 + r * 93 + 71, True, (255, 255, 255)))
    out.append(("prompt", "Enter your name", SCRIPT_FACE, 20, 250 + 70, 30, True, (0, 0, 50)))
    for i in range(10):
        out.append(("warning", "This name is already in use", SCRIPT_FACE, 16, 8, 85 + 49 * i + 2,
                    False, (200, 0, 0)))
    return out


def _rgba(rel):
    return np.asarray(Image.open(os.path.join(ASSETS, "images", rel)).convert("RGBA"))


def _rgb(rel):
    return np.asarray(Image.open(os.path.join(ASSETS, "images", rel)).convert("RGB"))


def delta_e_table():
    """Rows of (gem, {tile: smallest distance over the tile's frames})."""
    plates = {name: measure.plate_labs(_rgba(f), n, rim) for name, f, n, rim in TILES}
    rows = []
    for name, w, h, n, fps in gems.GEMS:
        body = measure.body_lab(_rgba(f"pieces/{name}.png"), w, h, n)
        rows.append((name, {t: min(measure.delta_e(body, c) for c in labs) for t, labs in plates.items()}))
    return rows


GEM_NAMES = ("white", "red", "orange", "yellow", "green", "blue", "purple")


def gem_bodies():
    """Each gem's body pixels in linear light, over all its frames (measure.body_pixels)."""
    return [measure.body_pixels(_rgba(f"pieces/{name}.png"), w, h, n) for name, w, h, n, fps in gems.GEMS]


def de2000_tables():
    """Per vision: ({(gem, tile): smallest distance over the tile's frames},
    {(gem, gem): distance}), all CIEDE2000 after the vision's simulation."""
    bodies = gem_bodies()
    strips = {name: (_rgba(f), n, rim) for name, f, n, rim in TILES}
    out = {}
    for v in measure.VISIONS:
        labs = [measure.body_colour(b, v) for b in bodies]
        on_tile = {}
        for t, (strip, n, rim) in strips.items():
            tl = np.array(measure.plate_labs(strip, n, rim, vision=v))
            for g, gl in zip(GEM_NAMES, labs):
                on_tile[(g, t)] = float(np.min(measure.delta_e2000(gl, tl)))
        pairs = {(GEM_NAMES[i], GEM_NAMES[j]): measure.delta_e2000(labs[i], labs[j])
                 for i in range(7) for j in range(i + 1, 7)}
        out[v] = (on_tile, pairs)
    return out


def de2000_lines_and_failures():
    lines, failures = [], []
    tables = de2000_tables()
    lines.append("CIEDE2000, gem body against tile plate (worst tile frame), per vision:")
    lines.append("%-13s %-7s %8s %8s %8s" % ("vision", "gem", "empty", "gold", "silver"))
    for v, (on_tile, pairs) in tables.items():
        for g in GEM_NAMES:
            lines.append("%-13s %-7s %8.1f %8.1f %8.1f" % (v, g, on_tile[(g, "empty")],
                                                          on_tile[(g, "gold")], on_tile[(g, "silver")]))
        for (g, t), d in on_tile.items():
            if d < MIN_DE2000_ON_TILE[v]:
                failures.append(f"{g} on the {t} tile ({v}): CIEDE2000 {d:.1f} < {MIN_DE2000_ON_TILE[v]}")
    lines.append("CIEDE2000 between gem bodies, the closest three pairs per vision:")
    for v, (on_tile, pairs) in tables.items():
        close = sorted(pairs.items(), key=lambda kv: kv[1])[:3]
        lines.append("%-13s %s" % (v, ", ".join(f"{a}-{b} {d:.1f}" for (a, b), d in close)))
        if v in MIN_DE2000_GEMS:
            failures += [f"{a} and {b} ({v}): CIEDE2000 {d:.1f} < {MIN_DE2000_GEMS[v]}"
                         for (a, b), d in pairs.items() if d < MIN_DE2000_GEMS[v]]
    return lines, failures


def gem_holes():
    """(strip, frame, pixel count) of every frame with pixels missing inside its silhouette."""
    bad = []
    for name, w, h, n, fps in gems.GEMS + [("../multicolor", 56, 56, 16, 0)]:
        for i, cell in enumerate(measure.cells(_rgba(f"pieces/{name}.png"), w, h, n)):
            k = len(measure.holes(cell[..., 3]))
            if k:
                bad.append((name.lstrip("./"), i, k))
    return bad


def bacteria_difference():
    """How the two bacteria differ to a deuteranope: mean lightness difference over both bodies,
    and the overlap of their silhouettes (the worst frame of each)."""
    plain = measure.cells(_rgba("bacteria.png"), 48, 48, 16)
    red = measure.cells(_rgba("bacteria_red.png"), 48, 48, 16)
    dls, overlaps = [], []
    for a, b in zip(plain, red):
        la = measure.lab(measure.linear(measure.deuteranopia(a[..., :3])))[..., 0]
        lb = measure.lab(measure.linear(measure.deuteranopia(b[..., :3])))[..., 0]
        ma, mb = a[..., 3] > 128, b[..., 3] > 128
        both = ma | mb
        # outside its silhouette a piece shows the tile: compare each against a mid grey there
        la = np.where(ma, la, 50.0)
        lb = np.where(mb, lb, 50.0)
        dls.append(float(np.abs(la - lb)[both].mean()))
        overlaps.append(float((ma & mb).sum() / both.sum()))
    return min(dls), max(overlaps)


def chain_cover():
    """The largest share, over the double chain's frames, of the gem under it (a disc of 20 px
    round the centre of the 64 x 64 cell, where a gem's body lies) that the chain hides."""
    yy, xx = np.mgrid[0:64, 0:64]
    core = np.hypot(xx - 31.5, yy - 31.5) <= 20
    return max(float((c[..., 3][core] > 128).mean()) for c in measure.cells(_rgba("chain2.png"), 64, 64, 32))


def label_contrasts(rel="interface/bckg_main_menu.jpg"):
    """Per level-map label: the contrast of white against the 90th percentile of the picture's
    luminance in the label's box."""
    lum = measure.luminance(_rgb(rel))
    out = []
    for cx, cy in LABEL_CENTRES:
        box = lum[cy - LABEL_HALF_H:cy + LABEL_HALF_H + 1, cx - LABEL_HALF_W:cx + LABEL_HALF_W + 1]
        out.append(((cx, cy), float(measure.contrast_with_white(np.percentile(box, 90)))))
    return out


def text_contrasts(rel="interface/bckg_main_menu.jpg"):
    """Per text of menu_texts(): its kind, where it stands, and the WCAG contrast of its colour
    against the median luminance of the picture under its letters and a pixel round them."""
    lum = measure.luminance(_rgb(rel))
    out = []
    for kind, text, face, size, x, y, centred, colour in menu_texts():
        font = ImageFont.truetype(face, size)
        im = Image.new("L", (lum.shape[1], lum.shape[0]))
        d = ImageDraw.Draw(im)
        if centred:
            ascent, descent = font.getmetrics()
            x, y = int(x - d.textlength(text, font=font) * 0.5), int(y - (ascent + descent) * 0.5)
        d.text((x, y), text, font=font, fill=255)
        ink = np.asarray(im) > 40
        near = ink.copy()
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                near |= np.roll(np.roll(ink, dy, 0), dx, 1)
        under = float(np.median(lum[near]))
        text_lum = float(measure.luminance(np.array(colour)))
        ratio = (max(under, text_lum) + 0.05) / (min(under, text_lum) + 0.05)
        out.append((kind, (x, y, text), ratio))
    return out


def menu_outside_castle_differs():
    """Pixels outside the castle's box where the menu pictures with and without it differ."""
    full = _rgb("interface/bckg_main_menu.jpg").astype(int)
    bare = _rgb("interface/bckg_main_menu_nocastle.jpg").astype(int)
    diff = np.any(full != bare, axis=2)
    diff[27:343, :341] = False
    return int(diff.sum())


def run():
    lines, failures = [], []
    lines.append("CIELAB delta E (CIE76), gem body against tile plate, worst tile frame:")
    lines.append("%-6s %8s %8s %8s" % ("gem", "empty", "gold", "silver"))
    for name, des in delta_e_table():
        lines.append("%-6s %8.1f %8.1f %8.1f" % (name, des["empty"], des["gold"], des["silver"]))
        for t, v in des.items():
            if v < MIN_DELTA_E:
                failures.append(f"{name} on the {t} tile: delta E {v:.1f} < {MIN_DELTA_E}")
    more, fails = de2000_lines_and_failures()
    lines += more
    failures += fails
    holes = gem_holes()
    lines.append(f"gem frames with holes in their silhouette: {len(holes)}")
    failures += [f"{n} frame {i}: {k} pixels missing inside the silhouette" for n, i, k in holes]
    dl, overlap = bacteria_difference()
    lines.append(f"bacteria, seen without green cones: lightness difference {dl:.1f}, "
                 f"silhouette overlap {overlap:.2f}")
    if dl < MIN_BACTERIA_DL and overlap > MAX_BACTERIA_OVERLAP:
        failures.append("the red bacteria looks like the plain one to a deuteranope")
    cover = chain_cover()
    lines.append(f"double chain: hides at most {cover:.0%} of the gem")
    if cover > MAX_CHAIN_COVER:
        failures.append(f"the double chain hides {cover:.0%} of the gem")
    labels = label_contrasts()
    worst = min(labels, key=lambda l: l[1])
    lines.append(f"level-map numbers: worst contrast {worst[1]:.2f} at {worst[0]}, "
                 f"median {np.median([c for _, c in labels]):.2f}")
    failures += [f"level-map number at {p} reads at contrast {v:.2f}" for p, v in labels
                 if v < MIN_LABEL_CONTRAST]
    texts = text_contrasts()
    for kind in MIN_TEXT_CONTRAST:
        of_kind = [(where, v) for k, where, v in texts if k == kind]
        worst = min(of_kind, key=lambda t: t[1])
        lines.append(f"menu picture, {kind}: lowest contrast {worst[1]:.2f} at {worst[0][:2]}, "
                     f"median {np.median([v for _, v in of_kind]):.2f}")
        failures += [f"{kind} {where[2]!r} at {where[:2]} reads at contrast {v:.2f}"
                     for where, v in of_kind if v < MIN_TEXT_CONTRAST[kind]]
    outside = menu_outside_castle_differs()
    lines.append(f"menu pictures differing outside the castle: {outside} pixels")
    if outside:
        failures.append("the menu pictures differ outside the castle's box")
    text = "\n".join(lines)
    print(text)
    os.makedirs(PREVIEW, exist_ok=True)
    with open(os.path.join(PREVIEW, "checks.txt"), "w") as f:
        f.write(text + "\n")
    if failures:
        raise SystemExit("art checks failed:\n  " + "\n  ".join(failures))
