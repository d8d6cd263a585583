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
from synth import (SR, db, peak_of, momentary_max, integrated, at_rate,  # noqa: E402
                   spectrum_shares, limit)

OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "sounds"))

# Loudness by role, as heard at full effects volume: the loudest 400 ms in LUFS, with the game's
# volume factor and rate applied. Feedback that comes with every click sits lowest; what happens
# on the board comes next; the big events (explosions, hammer blows, wins) stand out. Sounds the
# game stacks (a hit chime per gem, a glass break per tile) sit lower still, since several start
# together.
# The levels put the effects well above the music and the ambience in play (3 LU and more at
# their medians), the whole mix near -18 LUFS at the default volumes. A refused action sounds
# under the median effect: it tells, it does not scold. It alone plays at full volume whatever the
# effects volume, so it is levelled for the default one: where -13 at full effects volume lands.
DEFAULT_VOLUMES = {"fx": 0.8, "music": 0.8, "ambience": 0.5}  # a first run's settings
ROLE_LOUDNESS = {
    "ui": -19.0,       # button hover and push clicks
    "select": -17.0,   # a gem picked up, a swap starting
    "hit": -15.0,      # one chime per matched gem, many in a row
    "tile": -17.0,     # one glass break per tile layer, often three or more at once
    "board": -11.0,    # a chain breaking, a long match
    "refusal": -13.0 + 20 * np.log10(DEFAULT_VOLUMES["fx"]),  # a refused action, at full volume
    "warning": -10.0,  # the time alarm
    "blast": -15.0,    # a bomb: its caller passes 0.3, so the file itself is as loud as can be
    "impact": -8.5,    # hammer blows, boulders
    "fanfare": -7.0,   # a hammer earned, a level won, time out
}
# Effects the game plays at full volume, whatever the player's effects volume.
FULL_VOLUME = {"error1.wav"}
# A sound whose role asks for more than its peak cap allows is limited, by at most this much at
# its loudest peak (a chime's or a blast's first few milliseconds), before it is refused.
EFFECT_MAX_LIMIT_DB = 10.0
LOUDNESS_TOLERANCE = 0.5  # dB either way, after encoding

# name, generator, role, the game's (volume factor, rate) uses with the one levelled first,
# peak cap (dBFS), length range (s) as designed.
EFFECTS = [
    ("ding1.wav", effects.ding, "hit", [(0.5, 0.5), (0.5, 0.3), (0.5, 0.78), (0.5, 1.34)], -1.0,
     (0.25, 0.30)),
    ("Shieldout.wav", effects.chain_break, "board", [(0.5, 1.0)], -1.0, (0.40, 0.60)),
    ("bub_timealarm.ogg", effects.time_alarm, "warning", [(1.0, 1.0)], -1.0, (0.30, 0.60)),
    ("explo3.wav", effects.explosion, "blast", [(0.3, 1.0), (0.5, 1.0)], -1.0, (0.80, 1.20)),
    ("error1.wav", effects.error, "refusal", [(1.0, 1.0)], -1.0, (0.25, 0.35)),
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

# Background beds, by gated integrated loudness of the file. The game scales them by the player's
# music and ambience volumes (0.8 and 0.5 by default): the ambience file sits that 4.1 dB higher,
# so in play it lies about 4 LU under the music. Peaks stay under the cap after encoding; a bed
# that would pass it is limited first (limit).
MUSIC_LOUDNESS = -22.8
AMBIENCE_LOUDNESS = MUSIC_LOUDNESS - 4.0 + 4.1
BEDS = [
    ("loop_e.ogg", effects.ambience, AMBIENCE_LOUDNESS, -3.0, (90.0, 120.0)),
    ("qz01.ogg", "track_menu", MUSIC_LOUDNESS, -3.0, (120.0, 180.0)),
    ("qz02.ogg", "track_flow", MUSIC_LOUDNESS, -3.0, (120.0, 180.0)),
    ("qz03.ogg", "track_modal", MUSIC_LOUDNESS, -3.0, (120.0, 180.0)),
    ("qz04.ogg", "track_bright", MUSIC_LOUDNESS, -3.0, (120.0, 180.0)),
]
# The real instruments must bring the brightness the sine-partial versions lacked, and the shimmer
# above 5 kHz that a small speaker needs.
MUSIC_MIN_SHARE_ABOVE_2K = 0.02
MUSIC_MIN_SHARE_ABOVE_5K = 0.01
# Across the loop point (the file's end laid against its start) the quietest 100 ms stays this
# close to the file's median 100 ms: no fade, no hole, the music running on through the turn as
# through any other bar line.
SEAM_QUIETEST_DB = -3.0
# ...and the join is no more of an event than the sound's own moments: its sample step at most
# the 99.9th percentile of the file's steps, its spectral flux at most 1.5 times the 99th
# percentile of the file's flux.
SEAM_MAX_STEP = 1.0
SEAM_MAX_FLUX = 1.5
# ...and it sounds as one piece (measure.continuity, K-weighted, the loop laid circularly): the
# 400 ms after the loop point within 1.5 dB of the 400 ms before it; the quietest 400 ms and the
# quietest 100 ms within a second either side of it no quieter than in a quarter of the loop's
# other such stretches (no hole before the turn, none after); and the spectrum moving across it no
# more than at nine in ten of the loop's other moments.
ACROSS_MAX_DB = 1.5
ACROSS_MIN_DIP_PCT = 25.0
ACROSS_MAX_TONE_PCT = 90.0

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
    ceiling = peak_db - 0.3  # the encoder may overshoot a little
    for _ in range(6):  # limiting takes a little loudness off: level again
        x = x * 10 ** ((target - as_played(x, factor, rate)) / 20)
        over = db(peak_of(x)) - ceiling
        if over > EFFECT_MAX_LIMIT_DB:
            failures.append(f"{name}: needs {over:.1f} dB of limiting, more than "
                            f"{EFFECT_MAX_LIMIT_DB:.0f}")
        x = limit(x, ceiling, window=0.003)
    path = write_sound(name, x, EFFECT_OGG_QUALITY, peak_db)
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
    import measure  # the loop-seam and true-peak measures
    if isinstance(gen, str):
        # the composer needs mido (and FluidSynth) only when the music is made
        import music
        gen = getattr(music, gen)
    x = gen(np.random.default_rng(seed_of(name)))
    x = x * 10 ** ((target - integrated(x)) / 20)
    # the encoder and the true peak between samples add a little: limit a margin under the cap
    x = limit(x, peak_db - 1.0)
    path = write_sound(name, x, BED_OGG_QUALITY, peak_db)
    y = decode(path)
    length = len(y) / SR
    loud = integrated(y)
    share, centroid = spectrum_shares(y)
    share5 = spectrum_shares(y, 5000.0)[0]
    tp = measure.true_peak(y)
    s = measure.seam(y)
    j = measure.continuity(y)
    print(f"{name:12} {length:7.1f} {loud:7.1f} {tp:6.1f} {100 * share:6.1f} {100 * share5:6.2f} "
          f"{centroid:7.0f} {s['last']:7.1f} {s['first']:7.1f} {s['quietest']:6.1f} "
          f"{s['step']:5.2f} {s['flux']:5.2f}  {os.path.getsize(path) / 1024:6.0f}  "
          f"{j['step']:+5.1f} {j['step_pct']:4.0f} {j['dip']:+5.1f} {j['dip_pct']:4.0f} "
          f"{j['dip100']:+5.1f} {j['dip100_pct']:4.0f} {j['tone']:5.1f} {j['tone_pct']:4.0f}",
          flush=True)
    if not (span[0] <= length <= span[1]):
        failures.append(f"{name}: length {length:.1f} s outside {span[0]}-{span[1]}")
    if abs(loud - target) > LOUDNESS_TOLERANCE:
        failures.append(f"{name}: {loud:.1f} LUFS, target {target:.1f}")
    if tp > peak_db + 0.05:
        failures.append(f"{name}: true peak {tp:.2f} dBTP above {peak_db}")
    if s["quietest"] < SEAM_QUIETEST_DB:
        failures.append(f"{name}: the quietest 100 ms across the loop point is {s['quietest']:.1f} dB"
                        f" under the median, more than {-SEAM_QUIETEST_DB:.0f}")
    if s["step"] > SEAM_MAX_STEP or s["flux"] > SEAM_MAX_FLUX:
        failures.append(f"{name}: the loop point stands out (step {s['step']:.2f}, flux {s['flux']:.2f})")
    if abs(j["step"]) > ACROSS_MAX_DB:
        failures.append(f"{name}: the 400 ms after the loop point are {j['step']:+.1f} dB against the"
                        f" 400 ms before it")
    for key in ("dip", "dip100"):
        if j[key + "_pct"] < ACROSS_MIN_DIP_PCT:
            failures.append(f"{name}: by the loop point the music dips {j[key]:.1f} dB ({key}), "
                            f"deeper than in {100 - j[key + '_pct']:.0f} % of the loop")
    if j["tone_pct"] > ACROSS_MAX_TONE_PCT:
        failures.append(f"{name}: the spectrum moves {j['tone']:.1f} dB across the loop point, more "
                        f"than at {j['tone_pct']:.0f} % of the loop's moments")
    if name.startswith("qz") and share < MUSIC_MIN_SHARE_ABOVE_2K:
        failures.append(f"{name}: only {100 * share:.1f} % of its energy above 2 kHz")
    if name.startswith("qz") and share5 < MUSIC_MIN_SHARE_ABOVE_5K:
        failures.append(f"{name}: only {100 * share5:.2f} % of its energy above 5 kHz")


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
    print("\nbed           len s    LUFS   dBTP  >2k %  >5k %  centroid last100 first100 quiet  step  flux"
          "   KiB  across   %   dip400  %  dip100  %   tone  %")
    for name, gen, target, pk, span in BEDS:
        if wanted(name) and not (args.no_music and name.startswith("qz")):
            make_bed(name, gen, target, pk, span, failures)
    if failures:
        print("\n".join(failures), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
