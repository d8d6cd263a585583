#!/usr/bin/python3
"""Regenerates every sound of the game into assets/sounds/, the same bytes on every run.

    tools/sound/generate.sh            # installs what it needs, then runs this
    /usr/bin/python3 tools/sound/generate.py [--only NAME ...] [--no-music]

Effects are mono 16-bit 44.1 kHz; .wav files are written as PCM, .ogg files are encoded with
oggenc (fixed stream serials, so the output is repeatable). Music and the ambience are stereo.
Every file is decoded again and measured (length, peak, loudness, edges); the table is printed
and a file that misses its design is an error.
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
from synth import SR, db, peak_of, loud_window_rms, weighted_rms, normalise, fade_edges  # noqa: E402

OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "sounds"))

# Effects leveled to the same short-term loudness (RMS of the loudest 50 ms, dBFS), capped at
# their peak. Quieter targets where the game stacks copies or the sound is long and busy.
EFFECT_LOUDNESS = -16.0

# name, generator, loudness target (dB relative to EFFECT_LOUDNESS), peak cap (dBFS),
# length range (s) as designed
EFFECTS = [
    ("ding1.wav", effects.ding, 0.0, -1.0, (0.25, 0.30)),
    ("Shieldout.wav", effects.chain_break, 0.0, -1.0, (0.40, 0.60)),
    ("bub_timealarm.ogg", effects.time_alarm, 0.0, -1.0, (0.30, 0.60)),
    ("explo3.wav", effects.explosion, 1.0, -1.0, (0.80, 1.20)),
    ("error1.wav", effects.error, -3.0, -1.0, (0.25, 0.35)),
    ("triangle1.wav", effects.triangle, -2.0, -1.0, (0.50, 1.00)),
    ("WinLevel.ogg", effects.win_level, -1.0, -1.0, (3.00, 4.00)),
    ("GameOver.ogg", effects.game_over, -1.0, -1.0, (1.80, 2.20)),
    ("glass_breaking2.ogg", effects.glass, -4.0, -12.0, (0.50, 0.80)),
    ("hammer01.ogg", effects.hammer1, 0.0, -1.0, (0.30, 0.50)),
    ("hammer02.ogg", effects.hammer2, 1.0, -1.0, (0.60, 0.90)),
    ("gem_move.ogg", effects.gem_move, -4.0, -1.0, (0.20, 0.30)),
    ("click_gem.ogg", effects.click_gem, -3.0, -1.0, (0.05, 0.12)),
    ("4gem.ogg", effects.four_gem, 0.0, -1.0, (0.70, 1.00)),
    ("Boulder.ogg", effects.boulder, -1.0, -1.0, (0.40, 0.60)),
    ("GetHammer.ogg", effects.get_hammer, -1.0, -1.0, (1.00, 1.50)),
    ("click.wav", effects.click, -4.0, -1.0, (0.04, 0.08)),
]

# Background beds: matched by weighted whole-file loudness, peaks well under full scale so the
# effects keep their headroom.
MUSIC_LOUDNESS = -22.0
AMBIENCE_LOUDNESS = -30.0
BEDS = [
    ("loop_e.ogg", lambda rng: effects.ambience(rng), AMBIENCE_LOUDNESS, -6.0, (20.0, 40.0)),
    ("qz01.ogg", music.track_menu, MUSIC_LOUDNESS, -3.0, (90.0, 180.0)),
    ("qz02.ogg", music.track_flow, MUSIC_LOUDNESS, -3.0, (90.0, 180.0)),
    ("qz03.ogg", music.track_modal, MUSIC_LOUDNESS, -3.0, (90.0, 180.0)),
    ("qz04.ogg", music.track_bright, MUSIC_LOUDNESS, -3.0, (90.0, 180.0)),
]

EFFECT_OGG_QUALITY = 6
MUSIC_OGG_QUALITY = 3.5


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


def edge_report(x):
    """The first and last sample magnitudes and the time to reach -40 dB of the peak."""
    mono = np.abs(x if x.ndim == 1 else x.max(axis=1))
    thresh = peak_of(mono) * 0.01
    above = np.nonzero(mono > thresh)[0]
    onset_ms = 1000.0 * above[0] / SR if len(above) else float("nan")
    return float(mono[0]), float(mono[-1]), onset_ms


def produce(name, gen, target_db, peak_db, measure, quality):
    rng = np.random.default_rng(seed_of(name))
    x = gen(rng)
    x = normalise(x, target_db, measure, peak_db)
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", nargs="*", help="regenerate only these files")
    ap.add_argument("--no-music", action="store_true", help="skip the four music tracks")
    args = ap.parse_args()
    os.makedirs(OUT_DIR, exist_ok=True)

    jobs = []
    for name, gen, rel, pk, rng_len in EFFECTS:
        jobs.append((name, gen, EFFECT_LOUDNESS + rel, pk, loud_window_rms, EFFECT_OGG_QUALITY, rng_len))
    for name, gen, target, pk, rng_len in BEDS:
        if args.no_music and name.startswith("qz"):
            continue
        jobs.append((name, gen, target, pk, weighted_rms, MUSIC_OGG_QUALITY, rng_len))

    failures = []
    beds = []
    print(f"{'file':22} {'len s':>7} {'peak dB':>8} {'loud dB':>8} {'first':>7} {'last':>7} "
          f"{'onset ms':>8} {'KiB':>6}")
    for name, gen, target, pk, measure, quality, (lo, hi) in jobs:
        if args.only and name not in args.only:
            continue
        path = produce(name, gen, target, pk, measure, quality)
        y = decode(path)
        length = len(y) / SR
        first, last, onset = edge_report(y)
        loud = db(measure(y))
        peak_db = db(peak_of(y))
        print(f"{name:22} {length:7.3f} {peak_db:8.2f} {loud:8.2f} {first:7.4f} {last:7.4f} "
              f"{onset:8.2f} {os.path.getsize(path) / 1024:6.0f}", flush=True)
        if not (lo <= length <= hi):
            failures.append(f"{name}: length {length:.3f} s outside {lo}-{hi}")
        if peak_db > pk + 0.05:
            failures.append(f"{name}: peak {peak_db:.2f} dBFS above {pk}")
        if first > 0.02 or last > 0.02:
            failures.append(f"{name}: starts or ends off zero ({first:.4f}, {last:.4f})")
        if measure is loud_window_rms and onset > 5.0:
            failures.append(f"{name}: {onset:.1f} ms of leading silence")
        if measure is weighted_rms:
            beds.append((name, y))
    # Loops: how softly each opens, and how it sounds across the restart (end, then start).
    for name, y in beds:
        mono = y.mean(axis=1)
        rms = lambda a: db(float(np.sqrt(np.mean(a ** 2))))
        opening = rms(mono[: SR // 2]) - rms(mono)
        seam = float(np.max(np.abs(y[0] - y[-1])))
        print(f"{name:22} opening 0.5 s {opening:6.1f} dB, last s {rms(mono[-SR:]) - rms(mono):6.1f} dB, "
              f"first s {rms(mono[:SR]) - rms(mono):6.1f} dB, seam step {seam:.4f}")
        if name.startswith("qz") and opening > -15:
            failures.append(f"{name}: opens at {opening:.1f} dB, not near silence")
        if seam > 0.01:
            failures.append(f"{name}: a step of {seam:.4f} across the loop")
    if failures:
        print("\n".join(failures), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
