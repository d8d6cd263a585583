#!/usr/bin/python3
"""Measures sounds the way the generator's self-checks do, for files made elsewhere.

    measure.py assets/sounds/*.ogg ...      # loudness, peak, spectrum and edges of each file
    measure.py --layers MIX MUSIC AMBIENCE EFFECTS
        # four recordings of one scripted run (SPARKVALE_RECORD_WAV), the whole mix and each layer
        # alone: how loud each layer is in real play, and how far the effects stand above the beds

Effects are read as the game plays them at full effects volume (at_rate and the volume factor
are the generator's business; here a file is measured as it stands).
"""
import argparse
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from generate import decode  # noqa: E402
from synth import (SR, db, peak_of, rms_db, momentary_max, integrated, block_loudness,  # noqa: E402
                   spectrum_shares)


def describe(path):
    y = decode(path)
    share, centroid = spectrum_shares(y)
    length = len(y) / SR
    print(f"{os.path.basename(path):22} {length:7.2f} {momentary_max(y):7.1f} {integrated(y):7.1f} "
          f"{db(peak_of(y)):6.1f} {100 * share:6.1f} {centroid:7.0f} {rms_db(y[-SR // 10:]):7.1f} "
          f"{rms_db(y[:SR // 10]):7.1f}")


def layers(mix, music, ambience, fx, skip=()):
    """Loudness of each layer of a recorded run, and how far the effects stand above the music
    and ambience while they sound. `skip` lists (start, end) seconds left out of the measure."""
    tracks = {name: decode(p) for name, p in
              (("mix", mix), ("music", music), ("ambience", ambience), ("effects", fx))}
    n = min(len(t) for t in tracks.values())
    keep = np.ones(n, dtype=bool)
    for a, b in skip:
        keep[int(a * SR):int(b * SR)] = False
    tracks = {k: v[:n][keep] for k, v in tracks.items()}
    n = int(np.sum(keep))
    beds = tracks["music"] + tracks["ambience"]
    print(f"{'layer':10} {'integrated':>10} {'loudest 400ms':>14} {'peak dBFS':>10}")
    for name, y in tracks.items():
        print(f"{name:10} {integrated(y):10.1f} {momentary_max(y):14.1f} {db(peak_of(y)):10.1f}")
    fx_blocks = block_loudness(tracks["effects"])
    bed_blocks = block_loudness(beds)
    sounding = fx_blocks > -60
    above = fx_blocks[sounding] - bed_blocks[sounding]
    print(f"run {n / SR:.1f} s; effects sound in {100 * np.mean(sounding):.0f} % of the 400 ms blocks;"
          f" in those they stand {np.median(above):+.1f} LU (median) and {np.percentile(above, 90):+.1f}"
          f" LU (90th percentile) against music and ambience")
    print(f"music over ambience: {integrated(tracks['music']) - integrated(tracks['ambience']):+.1f} LU")
    print("effects' loudest 400 ms, percentiles 50/90/99 of the blocks where they sound: "
          + " ".join(f"{v:.1f}" for v in np.percentile(fx_blocks[sounding], [50, 90, 99])) + " LUFS")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("files", nargs="*")
    ap.add_argument("--layers", nargs=4, metavar=("MIX", "MUSIC", "AMBIENCE", "EFFECTS"))
    args = ap.parse_args()
    if args.layers:
        layers(*args.layers)
        return
    print(f"{'file':22} {'len s':>7} {'M max':>7} {'LUFS':>7} {'peak':>6} {'>2k %':>6} "
          f"{'centr':>7} {'last100':>7} {'first100':>7}")
    for p in args.files:
        describe(p)


if __name__ == "__main__":
    main()
