#!/usr/bin/env python3
"""A review of the board's pictures, written to tools/art/preview/board/ (not embedded):

- the colour distances of tools/art/checks.py (CIEDE2000, gem against tile and gem against gem,
  in normal vision and with each missing cone type simulated), as a table;
- contact sheets of every gem on the empty, golden and silver tiles, with the chains, as a player
  sees them and as each simulation shows them (sheet_<vision>.png);
- game frames from build/sparkvale-framepng: levels 1, 20, 75 and 150 as the play screen draws
  them, and the cascade after each level's first swap, stepped frame by frame, with the share of
  the board's pixels that are pure white at each step; the busiest step of each cascade is kept
  as a frame, also simulated.

    python3 tools/art/board_review.py [--build DIR] [--levels 1,20,75,150] [--steps 90]
                                      [--no-frames] [--out FILE.md]

The white share needs the game built with the pictures under review (they are embedded)."""
import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import interpreter  # noqa: E402

interpreter.use_one_with_cairo()

import numpy as np  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

import checks  # noqa: E402
import gems  # noqa: E402
import measure  # noqa: E402
from lib import ASSETS  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "preview", "board")
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
LEVELS = (1, 20, 75, 150)


def _img(rel):
    return Image.open(os.path.join(ASSETS, "images", rel)).convert("RGBA")


def _cell(im, w, h, i):
    cols = im.size[0] // w
    return im.crop(((i % cols) * w, (i // cols) * h, (i % cols) * w + w, (i // cols) * h + h))


def simulated(im, vision):
    """A picture as the given vision shows it (alpha kept)."""
    a = np.asarray(im.convert("RGBA"))
    rgb = measure.to_srgb8(measure.simulate(measure.linear(a[..., :3]), vision))
    return Image.fromarray(np.dstack([rgb, a[..., 3]]), "RGBA")


# ---------------------------------------------------------------- contact sheets

def board_sheet(scale=2):
    """Rows: the empty, golden and silver tile; columns: every gem at its in-game size (0.9) on
    the tile, then a gem under the chain and under the double chain, all enlarged `scale` times."""
    tiles = [_img("tile_empty.png"), _cell(_img("tile_1x40.png"), 48, 48, 0),
             _cell(_img("tile_2x40.png"), 48, 48, 0)]
    strips = [(_img(f"pieces/{n}.png"), w, h) for n, w, h, k, fps in gems.GEMS]
    chains = [_cell(_img("chain1.png"), 64, 64, 0), _cell(_img("chain2.png"), 64, 64, 8)]
    cols = len(strips) + len(chains)
    pad = 6
    sheet = Image.new("RGBA", (cols * (48 + pad) + pad, len(tiles) * (48 + pad) + pad), (12, 14, 20, 255))
    for r, tile in enumerate(tiles):
        for c in range(cols):
            cell = tile.copy()
            strip, w, h = strips[c if c < len(strips) else (1, 5)[c - len(strips)]]
            g = _cell(strip, w, h, 3)
            g = g.resize((round(w * 0.9), round(h * 0.9)), Image.BILINEAR)
            cell.alpha_composite(g, ((48 - g.size[0]) // 2, (48 - g.size[1]) // 2))
            if c >= len(strips):
                ch = chains[c - len(strips)].resize((58, 58), Image.BILINEAR)
                big = Image.new("RGBA", (64, 64))
                big.paste(cell, (8, 8))
                big.alpha_composite(ch, (3, 3))
                cell = big.crop((8, 8, 56, 56))
            sheet.alpha_composite(cell, (pad + c * (48 + pad), pad + r * (48 + pad)))
    return sheet.resize((sheet.size[0] * scale, sheet.size[1] * scale), Image.NEAREST)


def write_sheets():
    base = board_sheet()
    paths = []
    for v in measure.VISIONS:
        im = base if v == "normal" else simulated(base, v)
        p = os.path.join(OUT, f"sheet_{v}.png")
        im.convert("RGB").save(p)
        paths.append(p)
    # all four stacked, labelled, to compare at a glance
    w, h = base.size
    stack = Image.new("RGB", (w, 4 * (h + 18)), (12, 14, 20))
    d = ImageDraw.Draw(stack)
    for k, v in enumerate(measure.VISIONS):
        stack.paste(Image.open(paths[k]), (0, k * (h + 18) + 18))
        d.text((6, k * (h + 18) + 3), v, fill=(220, 220, 200))
    p = os.path.join(OUT, "sheet_all.png")
    stack.save(p)
    return paths + [p]


# ---------------------------------------------------------------- game frames

def framepng(build, args, out):
    r = subprocess.run([os.path.join(build, "sparkvale-framepng")] + args[:1] + [out] + args[1:],
                       capture_output=True, text=True, cwd=ROOT,
                       env=dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy"))
    if r.returncode != 0:
        raise SystemExit(f"sparkvale-framepng {' '.join(args)}: {r.stderr.strip()}")
    rgb = np.asarray(Image.open(out).convert("RGB"))
    return rgb, measure.board_mask(r.stdout.splitlines(), rgb.shape)


def sweep(build, scene, steps, every=2):
    """[(step, white share)] of a scene stepped 1, 1 + every, ... frames (scene(n) gives the
    framepng arguments for n frames), and the busiest step's frame (the largest white share)."""
    res, best = [], (-1.0, 0, None)
    with tempfile.TemporaryDirectory() as tmp:
        for n in range(1, steps + 1, every):
            rgb, mask = framepng(build, scene(n), os.path.join(tmp, "f.png"))
            s = measure.white_share(rgb, mask)
            res.append((n, s))
            if s > best[0]:
                best = (s, n, rgb)
    return res, best


def write_frames(build, levels, steps):
    os.makedirs(OUT, exist_ok=True)
    paths, shares = [], {}
    for lv in levels:
        p = os.path.join(OUT, f"level{lv:03d}.png")
        framepng(build, ["level", str(lv)], p)
        paths.append(p)
        res, (s, n, rgb) = sweep(build, lambda k: ["cascade", str(k), "1", str(lv)], steps)
        shares[f"cascade, level {lv}"] = (res, s, n)
        p = os.path.join(OUT, f"cascade{lv:03d}_peak.png")
        Image.fromarray(rgb).save(p)
        paths.append(p)
        for v in measure.VISIONS[1:]:
            q = os.path.join(OUT, f"cascade{lv:03d}_peak_{v}.png")
            simulated(Image.fromarray(rgb), v).convert("RGB").save(q)
            paths.append(q)
        print(f"level {lv}: cascade white share peaks at {100 * s:.2f} % (step {n})", flush=True)
    # the effects alone, five cells of the middle row at once: glitter, and a blast (light
    # fragments, tile shards and sparks, glitter)
    for what in ("glitter", "blast"):
        res, (s, n, rgb) = sweep(build, lambda k: ["effects", str(k), what, "17"], 40)
        shares[f"effects {what}, level 17"] = (res, s, n)
        p = os.path.join(OUT, f"effects_{what}_peak.png")
        Image.fromarray(rgb).save(p)
        paths.append(p)
        print(f"effects {what}: white share peaks at {100 * s:.2f} % (step {n})", flush=True)
    return paths, shares


# ---------------------------------------------------------------- report

def report(shares):
    lines = ["# Board pictures: review", ""]
    tables = checks.de2000_tables()
    lines += ["## CIEDE2000, gem body against tile plate (worst tile frame)", "",
              "| gem | " + " | ".join(f"{v} {t}" for v in measure.VISIONS for t in ("empty", "gold", "silver")) + " |",
              "|---|" + "---:|" * (3 * len(measure.VISIONS))]
    for g in checks.GEM_NAMES:
        cells = [f"{tables[v][0][(g, t)]:.1f}" for v in measure.VISIONS for t in ("empty", "gold", "silver")]
        lines.append(f"| {g} | " + " | ".join(cells) + " |")
    lines += ["", "## CIEDE2000 between gem bodies", "",
              "| pair | " + " | ".join(measure.VISIONS) + " |", "|---|" + "---:|" * len(measure.VISIONS)]
    for pair in tables["normal"][1]:
        lines.append(f"| {pair[0]}-{pair[1]} | " + " | ".join(f"{tables[v][1][pair]:.1f}" for v in measure.VISIONS) + " |")
    lines += ["", "| vision | closest pair |", "|---|---|"]
    for v in measure.VISIONS:
        (a, b), d = min(tables[v][1].items(), key=lambda kv: kv[1])
        lines.append(f"| {v} | {a}-{b} {d:.1f} |")
    if shares:
        lines += ["", "## Pure white board pixels (all channels 250 or more), busiest step", "",
                  "Cascades: the level's first swap and what follows, 16 ms steps; effects: five",
                  "cells of the middle row bursting at once.", "",
                  "| scene | peak share | at step | shares per step (step:%) |", "|---|---:|---:|---|"]
        for name, (res, s, n) in shares.items():
            lines.append(f"| {name} | {100 * s:.2f} % | {n} | " + " ".join(f"{k}:{100 * v:.2f}" for k, v in res) + " |")
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--levels", default=",".join(map(str, LEVELS)))
    ap.add_argument("--steps", type=int, default=90)
    ap.add_argument("--no-frames", action="store_true")
    ap.add_argument("--out", default=os.path.join(OUT, "review.md"))
    a = ap.parse_args()
    os.makedirs(OUT, exist_ok=True)
    paths = write_sheets()
    shares = {}
    if not a.no_frames:
        more, shares = write_frames(a.build, [int(v) for v in a.levels.split(",")], a.steps)
        paths += more
    text = report(shares)
    with open(a.out, "w") as f:
        f.write(text)
    print(text)
    print("written:\n  " + "\n  ".join(paths + [a.out]))


if __name__ == "__main__":
    main()
