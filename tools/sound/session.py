#!/usr/bin/python3
"""Hears the game as a player does: records a scripted session of real play and measures it.

    session.py [--game build/game/sparkvale] [--out DIR] [--play-seconds 120] [--timeout 900]

Runs the real executable headless (SPARKVALE_HEADLESS, SPARKVALE_SCRIPT) four times on the same
script, each time recording the offline mix with SPARKVALE_RECORD_WAV: once with the default
volumes (effects 0.8, music 0.8, ambience 0.5), and once with each layer alone (the other two at
0.001, so the game takes exactly the same course). The script goes from the main menu through the
level map into level 5 (launchers, chains, hammers), tries swaps across the board, earns and uses
the hammers, wins the level, leaves the level end for the main menu and quits there. The four
recordings land in DIR (mix.wav, music.wav, ambience.wav, effects.wav) with the script, and
measure.py reports the loudness of the mix (BS.1770 with gating, true peak, clipped samples), the
balance of the layers, and every restart of the level track in the music recording, with the gap
or dip at each seam.

Each run is bounded by time: a game that has not ended by --timeout seconds is killed and the run
fails, so a script that misses its quit can never fill the disk with an endless recording.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import measure  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FRAME_MS = 16  # the headless clock's step per pass

# Where the current player's three volumes live in the progress file.
VOLUME_OFFSETS = {"fx": 51644, "music": 51684, "ambient": 51724}
DEFAULTS = {"fx": 0.8, "music": 0.8, "ambient": 0.5}
QUIET = 0.001

# Screen places the script uses (800 x 600).
START_BUTTON = (600, 148)     # main menu: Start
MAP_SLOT_5 = (585, 73)        # level map: the slot of level 5
INTRO_START = (400, 336)      # level intro: Start
HAMMER_ICON = (734, 471)      # the hammer panel
BOARD_X0, BOARD_Y0, CELL = 109, 4, 57  # level 5's board: 8 x 10 cells of 57 pixels
BOARD_W, BOARD_H = 8, 10
VK_ESCAPE, VK_SPACE, VK_LCONTROL = 27, 32, 162
QUIT_TRIES = 4


class Script:
    def __init__(self):
        self.lines = []

    def at(self, p, text):
        self.lines.append((p, text))

    def click(self, p, xy, hold=3):
        self.at(p, f"mouse {xy[0]} {xy[1]}")
        self.at(p + 2, "button 1 down")
        self.at(p + 2 + hold, "button 1 up")
        return p + 4 + hold

    def keys(self, p, keys, hold=2):
        for k in keys:
            self.at(p, f"key {k} down")
        for k in keys:
            self.at(p + hold, f"key {k} up")
        return p + hold + 1

    def text(self):
        return "".join(f"{p} {t}\n" for p, t in sorted(self.lines, key=lambda l: l[0]))


def cell_centre(c, r):
    return BOARD_X0 + c * CELL + CELL // 2, BOARD_Y0 + r * CELL + CELL // 2


def session_script(play_seconds, shots=None):
    """The script's text, and the stretches (in seconds of the recording) that a developer key
    fills: its hammer points sound eight long-match chimes at once, which no play does."""
    rng = np.random.default_rng(17)
    s = Script()
    skip = []
    if shots:  # a frame every five seconds, to see where the script has got to
        for k in range(1, 400):
            s.at(k * 300, f"shot {os.path.join(shots, f'pass{k * 300:05d}.png')}")
    p = s.click(300, START_BUTTON)                       # the menu after its intro
    s.at(380, f"mouse {MAP_SLOT_5[0]} {MAP_SLOT_5[1]}")  # Ctrl+X opens the locked level 5
    s.at(385, f"key {VK_LCONTROL} down")
    s.at(385, f"key {ord('X')} down")
    p = s.click(386, MAP_SLOT_5)
    s.at(p + 2, f"key {VK_LCONTROL} up")
    s.at(p + 2, f"key {ord('X')} up")
    p = s.click(1000, INTRO_START)                       # after the intro's transition
    p += 300                                             # the board reveals itself
    end = p + play_seconds * 1000 // FRAME_MS
    for q in range(p, end, 120):  # Space now and then, as a player closes the tips that pause play
        s.at(q, f"key {VK_SPACE} down")
        s.at(q + 1, f"key {VK_SPACE} up")
    hammers = [p + (end - p) * k // 4 for k in (1, 2, 3)]
    while p < end:
        if hammers and p >= hammers[0]:
            hammers.pop(0)
            skip.append((p * FRAME_MS / 1000, p * FRAME_MS / 1000 + 2.0))
            p = s.keys(p, [VK_LCONTROL, ord("H")]) + 150  # hammer points: the hammer is earned
            p = s.click(p, HAMMER_ICON) + 20             # pick it up...
            p = s.click(p, cell_centre(int(rng.integers(0, BOARD_W)), int(rng.integers(2, BOARD_H))))
            p += 120                                     # ...strike, and let the board settle
            continue
        # a swap attempt: a gem and one of its neighbours, as a player clicks them
        c, r = int(rng.integers(0, BOARD_W)), int(rng.integers(0, BOARD_H))
        dc, dr = [(1, 0), (-1, 0), (0, 1), (0, -1)][int(rng.integers(0, 4))]
        c2, r2 = min(max(c + dc, 0), BOARD_W - 1), min(max(r + dr, 0), BOARD_H - 1)
        if (c2, r2) == (c, r):
            continue
        p = s.click(p, cell_centre(c, r), hold=2)
        p = s.click(p + 6, cell_centre(c2, r2), hold=2)
        p += int(rng.integers(25, 60))
    p = s.keys(p, [VK_LCONTROL, ord("W")]) + 600         # win: the jingle and the level end
    s.keys(p, [VK_ESCAPE])                               # the level end leaves for the menu
    # Esc and E held together end the game after the pass that sees both down. A change of
    # screen forgets held keys, so the quit is pressed again a few times, on whatever screen
    # the Esc above led to.
    for k in range(QUIT_TRIES):
        q = p + 150 + k * 100
        s.at(q, f"key {VK_ESCAPE} down")
        s.at(q, f"key {ord('E')} down")
        if k < QUIT_TRIES - 1:
            s.at(q + 50, f"key {VK_ESCAPE} up")
            s.at(q + 50, f"key {ord('E')} up")
    return s.text(), skip


def run_game(game, folder, script_path, wav, timeout):
    """One headless run of the game on a script; its standard output. A run still going after
    `timeout` seconds is killed (with its recording) and raises."""
    env = dict(os.environ, SPARKVALE_HEADLESS="1", SDL_VIDEODRIVER="offscreen",
               SDL_AUDIODRIVER="dummy", SPARKVALE_DATA_DIR=folder, SPARKVALE_SCRIPT=script_path)
    env.pop("SPARKVALE_RECORD_WAV", None)
    if wav:
        env["SPARKVALE_RECORD_WAV"] = wav
    try:
        done = subprocess.run([game], env=env, check=True, stdout=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        if wav and os.path.exists(wav):
            os.remove(wav)
        sys.exit(f"the game did not end within {timeout} s: its quit was missed; run stopped")
    return done.stdout.decode(errors="replace")


def set_volumes(progress_file, volumes):
    with open(progress_file, "r+b") as f:
        for name, offset in VOLUME_OFFSETS.items():
            f.seek(offset)  # player 0, the current player of a fresh folder
            f.write(struct.pack("<f", volumes[name]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "game", "sparkvale"))
    ap.add_argument("--out", default=None, help="folder for the recordings (default: a temp dir)")
    ap.add_argument("--play-seconds", type=int, default=120)
    ap.add_argument("--shots", action="store_true", help="save a frame every 300 passes in DIR")
    ap.add_argument("--timeout", type=int, default=900, help="seconds one run of the game may take")
    ap.add_argument("--sounds", default=os.path.join(ROOT, "assets", "sounds"),
                    help="the folder of the tracks the game plays, to find their restarts")
    args = ap.parse_args()
    out = args.out or tempfile.mkdtemp(prefix="sparkvale-session-")
    os.makedirs(out, exist_ok=True)
    script = os.path.join(out, "script.txt")
    text, skip = session_script(args.play_seconds, out if args.shots else None)
    with open(script, "w") as f:
        f.write(text)

    # A first start writes the progress file, so the runs below skip the first-run welcome.
    first = tempfile.mkdtemp(prefix="sparkvale-first-")
    quit_script = os.path.join(first, "quit.txt")
    with open(quit_script, "w") as f:
        f.write("5 key 27 down\n5 key 69 down\n")
    run_game(args.game, first, quit_script, None, args.timeout)

    layers = {"mix": DEFAULTS,
              "music": dict(fx=QUIET, music=DEFAULTS["music"], ambient=QUIET),
              "ambience": dict(fx=QUIET, music=QUIET, ambient=DEFAULTS["ambient"]),
              "effects": dict(fx=DEFAULTS["fx"], music=QUIET, ambient=QUIET)}
    def record(name):
        folder = tempfile.mkdtemp(prefix=f"sparkvale-{name}-")
        try:
            for f in ("kv_config.txt", "kv_config.bin"):
                shutil.copy(os.path.join(first, f), folder)
            set_volumes(os.path.join(folder, "kv_config.bin"), layers[name])
            report = run_game(args.game, folder, script, os.path.join(out, name + ".wav"), args.timeout)
        finally:
            shutil.rmtree(folder)
        return f"recorded {name}; the level track ended and started again " \
               f"{report.count('no channel !')} time(s)"

    # the four runs take the same course whatever their volumes: they run side by side
    print("recording mix, music, ambience and effects...", flush=True)
    with ThreadPoolExecutor(max_workers=len(layers)) as pool:
        for line in pool.map(record, layers):
            print(line, flush=True)
    shutil.rmtree(first)
    print(f"recordings in {out}")
    measure.layers(*(os.path.join(out, n + ".wav") for n in ("mix", "music", "ambience", "effects")),
                   skip=skip)
    measure.seams_in_recording(os.path.join(out, "music.wav"),
                               [os.path.join(args.sounds, f"qz0{k}.ogg") for k in (2, 3, 4)])


if __name__ == "__main__":
    main()
