#!/usr/bin/python3
"""Regenerates every sound of the game into assets/sounds/, the same bytes on every run.

    tools/sound/generate.sh            # installs what it needs, then runs this
    /usr/bin/python3 tools/sound/generate.py [--only NAME ...] [--no-music]

Effects are mono 16-bit 44.1 kHz; .wav files are written as PCM, .ogg files are encoded with
oggenc (fixed stream serials, so the output is repeatable). The ambience is stereo, synthesised
here; the music is composed here as MIDI and played through FluidSynth with a General MIDI
soundfont (music.py). Every file is decoded again and measured (length, peak, loudness, spectrum,
edges); the tables are printed and a file that misses its design is an error.

Levels are loudness as ITU-R BS.1770 measures it (K-weighted), not raw RMS, so a bass-heavy
explosion and a bright chime that read the same also sound the same. Each effect is levelled as
the game plays it: at the volume factor and rate its callers pass (a bomb plays the explosion at
0.3 of the effects volume), to the target of its role.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import wave
import zlib

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import effects  # noqa: E402
import music  # noqa: E402
from synth import (SR, db, peak_of, rms_db, momentary_max, integrated, at_rate,  # noqa: E402
                   spectrum_shares)

OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "sounds"))

# Loudness by role, as heard at full effects volume: the loudest 400 ms in LUFS, with the game's
# volume factor and rate applied. Feedback that comes with every click sits lowest; what happens
# on the board comes next; the big events (explosions, hammer blows, wins) stand out. Sounds the
# game stacks (a hit chime per gem, a glass break per tile) sit lower still, since several start
# together.
ROLE_LOUDNESS = {
    "ui": -30.0,       # button hover and push clicks
    "select": -27.0,   # a gem picked up, a swap starting
    "hit": -26.0,      # one chime per matched gem, many in a row
    "tile": -28.0,     # one glass break per tile layer, often three or more at once
    "board": -22.0,    # a chain breaking, a long match
    "warning": -21.0,  # the time alarm, a refused action
    "impact": -19.0,   # explosions, hammer blows, boulders
    "fanfare": -18.0,  # a hammer earned, a level won, time out
}
LOUDNESS_TOLERANCE = 0.5  # dB either way, after encoding

# name, generator, role, the game's (volume factor, rate) uses with the one levelled first,
# peak cap (dBFS), length range (s) as designed.
EFFECTS = [
    ("ding1.wav", effects.ding, "hit", [(0.5, 0.5), (0.5, 0.3), (0.5, 0.78), (0.5, 1.34)], -1.0,
     (0.25, 0.30)),
    ("Shieldout.wav", effects.chain_break, "board", [(0.5, 1.0)], -1.0, (0.40, 0.60)),
    ("bub_timealarm.ogg", effects.time_alarm, "warning", [(1.0, 1.0)], -1.0, (0.30, 0.60)),
    ("explo3.wav", effects.explosion, "impact", [(0.3, 1.0), (0.5, 1.0)], -1.0, (0.80, 1.20)),
    ("error1.wav", effects.error, "warning", [(1.0, 1.0)], -1.0, (0.25, 0.35)),
    ("triangle1.wav", effects.triangle, "board", [(1.0, 1.0)], -1.0, (0.50, 1.00)),
    ("WinLevel.ogg", effects.win_level, "fanfare", [(1.0, 1.0)], -1.0, (3.00, 4.00)),
    ("GameOver.ogg", effects.game_over, "fanfare", [(1.0, 0.75), (1.0, 0.2)], -1.0, (1.80, 2.20)),
    ("glass_breaking2.ogg", effects.glass, "tile", [(1.0, 1.0)], -6.0, (0.50, 0.80)),
    ("hammer01.ogg", effects.hammer1, "impact", [(1.0, 1.0)], -1.0, (0.30, 0.50)),
    ("hammer02.ogg", effects.hammer2, "impact", [(1.0, 1.0)], -1.0, (0.60, 0.90)),
    ("gem_move.ogg", effects.gem_move, "select", [(1.0, 1.0)], -1.0, (0.20, 0.30)),
    ("click_gem.ogg", effects.click_gem, "select", [(1.0, 1.0)], -1.0, (0.05, 0.12)),
    ("4gem.ogg", effects.four_gem, "board", [(0.8, 1.5), (0.3, 2.0), (1.0, 1.0)], -1.0, (0.70, 1.00)),
    ("Boulder.ogg", effects.boulder, "impact", [(1.0, 0.5)], -1.0, (0.40, 0.60)),
    ("GetHammer.ogg", effects.get_hammer, "fanfare", [(1.0, 1.0), (1.0, 0.9), (1.0, 0.75)], -1.0,
     (1.00, 1.50)),
    ("click.wav", effects.click, "ui", [(1.0, 2.0), (1.0, 0.5)], -1.0, (0.04, 0.08)),
]

# Background beds, by gated integrated loudness of the file (the game then scales them by the
# music and ambience volumes), with peaks well under full scale so the effects keep headroom.
MUSIC_LOUDNESS = -25.0
AMBIENCE_LOUDNESS = -29.0
BEDS = [
    ("loop_e.ogg", effects.ambience, AMBIENCE_LOUDNESS, -6.0, (29.9, 30.1)),
    ("qz01.ogg", music.track_menu, MUSIC_LOUDNESS, -3.0, (120.0, 180.0)),
    ("qz02.ogg", music.track_flow, MUSIC_LOUDNESS, -3.0, (120.0, 180.0)),
    ("qz03.ogg", music.track_modal, MUSIC_LOUDNESS, -3.0, (120.0, 180.0)),
    ("qz04.ogg", music.track_bright, MUSIC_LOUDNESS, -3.0, (120.0, 180.0)),
]
# The real instruments must bring the brightness the sine-partial versions lacked.
MUSIC_MIN_SHARE_ABOVE_2K = 0.02
# Across the restart, the last and first 100 ms differ by at most this much.
LOOP_SEAM_DB = 6.0
# The menu track opens the run under a slow fade-in: its first half second stays this far under
# the track's loudness.
MENU_OPENING_DB = -12.0

EFFECT_OGG_QUALITY = 6
BED_OGG_QUALITY = 4


def seed_of(name):
    return zlib.crc32(name.encode())


def to_pcm16(x):
    return np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")


def write_wav(path, x):
    pcm = to_pcm16(x)
    with wave.open(path, "wb") as w:
        w.setnchannels(1 if x.ndim == 1 else 2)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch = w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
    return data if ch == 1 else data.reshape(-1, ch)


def write_ogg(path, x, quality, name):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src.wav")
        write_wav(src, x)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(seed_of(name) & 0x7FFFFFFF),
                        "-o", path, src], check=True)


def decode(path):
    if path.endswith(".wav"):
        return read_wav(path)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "dec.wav")
        subprocess.run(["oggdec", "-Q", "-o", out, path], check=True)
        return read_wav(out)


def write_sound(name, x, quality, peak_db):
    path = os.path.join(OUT_DIR, name)
    if name.endswith(".wav"):
        write_wav(path, x)
    else:
        # the encoder can overshoot a little: encode, measure, and trim the gain once if needed
        write_ogg(path, x, quality, name)
        over = peak_of(decode(path)) / 10 ** (peak_db / 20)
        if over > 1.0:
            write_ogg(path, x / (over * 1.01), quality, name)
    return path


def as_played(x, factor, rate):
    """Loudest 400 ms of an effect as the game plays it at a volume factor and rate."""
    return momentary_max(at_rate(x, rate)) + db(factor)


def edges(x):
    """First and last sample magnitudes and the time to reach -40 dB of the peak."""
    mono = np.abs(x if x.ndim == 1 else x.max(axis=1))
    above = np.nonzero(mono > peak_of(mono) * 0.01)[0]
    onset_ms = 1000.0 * above[0] / SR if len(above) else float("nan")
    return float(mono[0]), float(mono[-1]), onset_ms


def make_effect(name, gen, role, uses, peak_db, span, failures):
    x = gen(np.random.default_rng(seed_of(name)))
    target = ROLE_LOUDNESS[role]
    factor, rate = uses[0]
    gain_db = target - as_played(x, factor, rate)
    headroom = peak_db - db(peak_of(x))
    if gain_db > headroom:
        failures.append(f"{name}: needs {gain_db - headroom:.1f} dB more than its peak allows")
        gain_db = headroom
    path = write_sound(name, x * 10 ** (gain_db / 20), EFFECT_OGG_QUALITY, peak_db)
    y = decode(path)
    heard = [as_played(y, f, r) for f, r in uses]
    first, last, onset = edges(y)
    length = len(y) / SR
    print(f"{name:20} {role:8} {target:7.1f} {heard[0]:7.1f} {heard[0] - target:+5.1f} "
          f"{db(peak_of(y)):6.1f} {momentary_max(y):7.1f} {length:6.3f}  "
          + " ".join(f"{f:g}@{r:g}:{h:.1f}" for (f, r), h in zip(uses[1:], heard[1:])), flush=True)
    if abs(heard[0] - target) > LOUDNESS_TOLERANCE:
        failures.append(f"{name}: {heard[0]:.1f} LUFS as played, target {target:.1f}")
    if not (span[0] <= length <= span[1]):
        failures.append(f"{name}: length {length:.3f} s outside {span[0]}-{span[1]}")
    if db(peak_of(y)) > peak_db + 0.05:
        failures.append(f"{name}: peak {db(peak_of(y)):.2f} dBFS above {peak_db}")
    if first > 0.02 or last > 0.02:
        failures.append(f"{name}: starts or ends off zero ({first:.4f}, {last:.4f})")
    if onset > 5.0:
        failures.append(f"{name}: {onset:.1f} ms of leading silence")


def make_bed(name, gen, target, peak_db, span, failures):
    x = gen(np.random.default_rng(seed_of(name)))
    gain_db = min(target - integrated(x), peak_db - db(peak_of(x)))
    path = write_sound(name, x * 10 ** (gain_db / 20), BED_OGG_QUALITY, peak_db)
    y = decode(path)
    length = len(y) / SR
    loud = integrated(y)
    share, centroid = spectrum_shares(y)
    last, first = rms_db(y[-SR // 10:]), rms_db(y[:SR // 10])
    opening = rms_db(y[:SR // 2]) - rms_db(y)
    print(f"{name:12} {length:7.1f} {loud:7.1f} {db(peak_of(y)):6.1f} {100 * share:6.1f} "
          f"{centroid:7.0f} {last:7.1f} {first:7.1f} {last - first:+6.1f} {opening:8.1f}  "
          f"{os.path.getsize(path) / 1024:6.0f}", flush=True)
    if not (span[0] <= length <= span[1]):
        failures.append(f"{name}: length {length:.1f} s outside {span[0]}-{span[1]}")
    if abs(loud - target) > LOUDNESS_TOLERANCE:
        failures.append(f"{name}: {loud:.1f} LUFS, target {target:.1f}")
    if db(peak_of(y)) > peak_db + 0.05:
        failures.append(f"{name}: peak {db(peak_of(y)):.2f} dBFS above {peak_db}")
    if abs(last - first) > LOOP_SEAM_DB:
        failures.append(f"{name}: the loop ends at {last:.1f} dB and restarts at {first:.1f} dB")
    if float(np.max(np.abs(y[0]))) > 0.02 or float(np.max(np.abs(y[-1]))) > 0.02:
        failures.append(f"{name}: starts or ends off zero")
    if name.startswith("qz") and share < MUSIC_MIN_SHARE_ABOVE_2K:
        failures.append(f"{name}: only {100 * share:.1f} % of its energy above 2 kHz")
    if name == "qz01.ogg" and opening > MENU_OPENING_DB:
        failures.append(f"{name}: opens at {opening:.1f} dB, not quietly")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", nargs="*", help="regenerate only these files")
    ap.add_argument("--no-music", action="store_true", help="skip the four music tracks")
    args = ap.parse_args()
    os.makedirs(OUT_DIR, exist_ok=True)
    wanted = lambda name: not args.only or name in args.only
    failures = []

    print("effect               role      target  played  diff   peak  file LUFS  len s  other uses")
    for name, gen, role, uses, pk, span in EFFECTS:
        if wanted(name):
            make_effect(name, gen, role, uses, pk, span, failures)
    print("\nbed           len s    LUFS   peak  >2k %  centroid last100 first100  seam  opening   KiB")
    for name, gen, target, pk, span in BEDS:
        if wanted(name) and not (args.no_music and name.startswith("qz")):
            make_bed(name, gen, target, pk, span, failures)
    if failures:
        print("\n".join(failures), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
