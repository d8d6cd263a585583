#!/usr/bin/env python3
"""Hostile runs of the real program, headless: kill -9 at random moments and inside the saves'
file calls, replaced save files, full disks, signals, and the lock. Each case prints one line:
the case, what was checked, and ok or FAIL with the reason. Nothing is left outside --work.

    python3 tools/soak/hostile.py build/game/sparkvale --work /tmp/hostile [--kills 100] [--only NAME...]
"""
import argparse
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import time

BIN_SIZE = 62288
STATE, CRT, PLAYS, SKIPS, SKIPS2, VOLS, TIPS = 17000, 8520, 25440, 51604, 62244, 51644, 51764
LEVELS = 150


def state_at(p, level):
    return STATE + (p * 211 + level) * 4


def default_text(name="Demo"):
    names = [f"PLAYER{i}=" + (name if i == 0 else "New Player") for i in range(10)]
    rest = ["PLAYER_CRT=0", "FX_VOL=0.8", "MUSIC_VOL=0.8", "AMBIENT_VOL=0.5", "WINDOWED_MODE=0",
            "LEVELS_COUNT=150", "USERS_COUNT=10", "SLOW_PC=0", "BG_LIGHT=1.00000000"]
    return "\r\n".join(names + rest).encode("latin-1")


def progress_image(won):
    """Player 0 has won levels 1..won, the next one is open and current, every tip was seen."""
    b = bytearray(BIN_SIZE)

    def put(off, v, fmt="<i"):
        b[off:off + 4] = struct.pack(fmt, v)
    for p in range(10):
        put(state_at(p, 1), -1)
        put(SKIPS + 4 * p, 5)
        put(SKIPS2 + 4 * p, 5)
        put(VOLS + 4 * p, 0.8, "<f")
        put(VOLS + 40 + 4 * p, 0.8, "<f")
        put(VOLS + 80 + 4 * p, 0.5, "<f")
    for t in range(51):
        put(TIPS + 4 * t, 1)
    for level in range(1, won + 1):
        put(state_at(0, level), 1)
    put(state_at(0, won + 1), -1)
    put(CRT, won + 1)
    return bytes(b)


def make_folder(path, won=5, name="Demo"):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    with open(os.path.join(path, "kv_config.txt"), "wb") as f:
        f.write(default_text(name))
    with open(os.path.join(path, "kv_config.bin"), "wb") as f:
        f.write(progress_image(won))


def read_int(data, off):
    return struct.unpack_from("<i", data, off)[0] if len(data) >= off + 4 else None


def regular(path):
    return os.path.isfile(path) and not os.path.islink(path)


def head(path, limit=1 << 20):
    """The first bytes of a regular file (a huge one is not read whole)."""
    if not regular(path):
        return b""
    try:
        with open(path, "rb") as f:
            return f.read(limit)
    except OSError:
        return b""


class Folder:
    """What the game's files say: won levels, the saved match's level, and what is damaged."""

    def __init__(self, path):
        self.path = path
        self.damage = []
        binp = os.path.join(path, "kv_config.bin")
        data = head(binp)
        if len(data) != BIN_SIZE:
            self.damage.append(f"kv_config.bin is {len(data)} bytes")
        self.won = {lv for lv in range(1, LEVELS + 1) if read_int(data, state_at(0, lv)) == 1}
        self.opened = {lv for lv in range(1, LEVELS + 1) if read_int(data, state_at(0, lv)) not in (0, None)}
        txt = os.path.join(path, "kv_config.txt")
        text = head(txt)
        if b"PLAYER0=" not in text or b"BG_LIGHT=" not in text:
            self.damage.append("kv_config.txt lost its keys")
        self.name = text.split(b"PLAYER0=", 1)[1].split(b"\r", 1)[0] if b"PLAYER0=" in text else b""
        hs = os.path.join(path, "highscores.dat")
        if os.path.exists(hs) and regular(hs) and os.path.getsize(hs) != 448:
            self.damage.append(f"highscores.dat is {os.path.getsize(hs)} bytes")
        rec = os.path.join(path, "match_0.qzm")
        self.record = None
        if regular(rec):
            r = head(rec)
            if len(r) != 48:
                self.damage.append(f"match_0.qzm is {len(r)} bytes")
            else:
                self.record = read_int(r, 16)
        if self.record is not None and self.record not in self.opened:
            self.damage.append(f"the saved match names level {self.record}, locked")


def key(p, vk):
    return f"{p} key {vk} down\n{p + 1} key {vk} up\n"


def click(p, x, y):
    return f"{p} mouse {x} {y}\n{p + 1} button 1 down\n{p + 2} button 1 up\n"


def quit_at(p):
    return f"{p} key 27 down\n{p} key 69 down\n"


def win_script(passes=12000):
    """Main menu Start, Resume or the map's Start, then level after level won by the developer's
    win key, the level end left with Enter for the next level. Nothing in it quits."""
    s = click(5, 600, 148) + click(14, 302, 374) + click(24, 400, 560)
    for p in range(40, passes, 24):
        s += key(p, 13)
        s += f"{p + 4} key 162 down\n" + key(p + 5, 87) + f"{p + 8} key 162 up\n"
        s += key(p + 12, 32)
    return s


class Game:
    def __init__(self, exe, work):
        self.exe = os.path.abspath(exe)
        self.work = work

    def env(self, folder, script, extra=None):
        e = dict(os.environ)
        e.update(SPARKVALE_HEADLESS="1", SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                 SPARKVALE_DATA_DIR=folder)
        spath = os.path.join(self.work, f"script-{os.getpid()}-{random.random()}.txt")
        with open(spath, "w") as f:
            f.write(script)
        e["SPARKVALE_SCRIPT"] = spath
        if extra:
            e.update(extra)
        return e

    def spawn(self, folder, script, prefix=(), extra=None, out=subprocess.DEVNULL, **kw):
        # A shell's background job ignores SIGINT, and the game keeps what it was handed.
        def default_signals():
            for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
                signal.signal(s, signal.SIG_DFL)
        return subprocess.Popen(list(prefix) + [self.exe], env=self.env(folder, script, extra),
                                stdout=out, stderr=subprocess.STDOUT,
                                preexec_fn=default_signals, **kw)

    def run(self, folder, script, timeout=120, prefix=(), extra=None, term_at=None,
            term_after=None, **kw):
        """The program to its end. With term_at, the script's last pass shoots a frame and the
        program is then sent SIGTERM, which must end it (saved) within 20 s; without, the script
        quits by itself. A program that does not end in time is "hung"."""
        out = open(os.path.join(self.work, "out.txt"), "wb")
        done = os.path.join(self.work, "done.png")
        if os.path.exists(done):
            os.remove(done)
        if term_at:
            script += f"{term_at} shot {done}\n"
        p = self.spawn(folder, script, prefix, extra, out=out, **kw)
        rc = None
        t0 = time.time()
        while rc is None and time.time() - t0 < timeout:
            rc = p.poll()
            late = term_after and time.time() - t0 > term_after
            if rc is None and ((term_at and os.path.exists(done)) or late):
                p.send_signal(signal.SIGTERM)
                try:
                    rc = p.wait(20)
                except subprocess.TimeoutExpired:
                    break
            time.sleep(0.05)
        if rc is None:
            p.kill()
            p.wait()
            rc = "hung"
        out.close()
        return rc, head(os.path.join(self.work, "out.txt")).decode("latin-1")


def report(case, ok, why=""):
    print(f"{'ok  ' if ok else 'FAIL'} {case}" + (f": {why}" if why else ""), flush=True)
    return ok


# ---- kill -9 ----------------------------------------------------------------------------------

def kills(game, n, rng, at_call=None):
    """n runs from one folder, each killed at a random moment (or inside the k-th call of
    at_call), each starting from where the last left: no damage, no won level lost."""
    folder = os.path.join(game.work, f"kill-{at_call or 'random'}")
    make_folder(folder, won=5)
    damaged = regress = 0
    best = set(Folder(folder).won)
    for i in range(n):
        before = Folder(folder)
        if at_call:
            prefix = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + at_call, "-e",
                      f"inject={at_call}:signal=KILL:when={rng.randint(1, 12)}"]
            rc, _ = game.run(folder, win_script(), timeout=60, prefix=prefix)
        else:
            p = game.spawn(folder, win_script())
            time.sleep(rng.uniform(0.3, 6.0))
            p.send_signal(signal.SIGKILL)
            p.wait()
        after = Folder(folder)
        if after.damage:
            damaged += 1
            report(f"kill {at_call or 'random'} run {i}", False, "; ".join(after.damage))
        if not before.won <= after.won:
            regress += 1
            report(f"kill {at_call or 'random'} run {i}", False,
                   f"won levels lost: {sorted(before.won - after.won)}")
        best |= after.won
    return report(f"kill -9 {at_call or 'at random'} x{n}", damaged == 0 and regress == 0,
                  f"{damaged} damaged, {regress} regressions, levels won at the end "
                  f"{len(Folder(folder).won)}")


# ---- sequences of ordinary play that once lost progress ----------------------------------------

def replay_won_level(game):
    """A won level replayed and left from the pause, then the player selected again."""
    folder = os.path.join(game.work, "replay")
    make_folder(folder, won=5)
    s = click(5, 600, 148) + click(20, 400, 560)  # Start, the map's Start (level 1 after start-up)
    for p in range(40, 400, 20):  # Enter until the intro, once its picture is in, starts play
        s += key(p, 13)
    s += key(420, 32) + key(440, 27)  # Space, then Esc: the pause
    s += click(470, 64 + 70, 551 + 20)  # "Main Menu"
    s += click(530, 600, 272)  # the main menu's "User ..." button
    s += click(590, 250 + 70, 85 + 20)  # the slot of "Demo"
    rc, out = game.run(folder, s, term_at=650)
    f = Folder(folder)
    return report("replay a won level, leave, select the player", rc == 0 and f.won >= set(
        range(1, 6)) and f.name == b"Demo", f"exit {rc}, won {sorted(f.won)}, name {f.name!r}")


# ---- replaced save files ----------------------------------------------------------------------

SAVE_FILES = ["kv_config.txt", "kv_config.bin", "highscores.dat", "match_0.qzm", "match_0.qzl",
              "sparkvale.lock", "dbg_level.qzl", "logo_pub.jpg"]
KINDS = ["folder", "fifo", "link", "dangling", "mode000", "empty", "half", "random", "huge"]


def play_and_leave_script(end=900):
    """Start (Resume when a match is saved), the map's Start, play, the board dump, a win, the
    next level, then the pause and "Main Menu", and quit."""
    s = click(5, 600, 148) + click(14, 302, 374) + click(24, 400, 560)
    for p in range(40, 400, 20):
        s += key(p, 13)
    s += f"420 key 162 down\n" + key(421, 67) + "424 key 162 up\n"  # Left Ctrl + C: the dump
    s += f"440 key 162 down\n" + key(441, 87) + "444 key 162 up\n"  # Left Ctrl + W: a win
    for p in range(460, 800, 20):
        s += key(p, 13)
    s += key(820, 27) + click(850, 64 + 70, 551 + 20)
    return s if end is None else s + quit_at(end)


def base_folder(game):
    """A folder with every save file the game writes, made by the game itself."""
    folder = os.path.join(game.work, "base")
    make_folder(folder, won=5)
    game.run(folder, play_and_leave_script())
    with open(os.path.join(folder, "logo_pub.jpg"), "wb") as f:
        f.write(b"\xff\xd8\xff\xe0" + bytes(200))
    return folder


def replace(path, kind, good, rng, outside):
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.remove(path)
    if kind == "folder":
        os.mkdir(path)
    elif kind == "fifo":
        os.mkfifo(path)
    elif kind == "link":
        with open(outside, "wb") as f:
            f.write(b"not the game's")
        os.symlink(outside, path)
    elif kind == "dangling":
        os.symlink(outside, path)
    elif kind == "mode000":
        with open(path, "wb") as f:
            f.write(good)
        os.chmod(path, 0)
    elif kind == "empty":
        open(path, "wb").close()
    elif kind == "half":
        with open(path, "wb") as f:
            f.write(good[:len(good) // 2])
    elif kind == "random":
        with open(path, "wb") as f:
            f.write(bytes(rng.getrandbits(8) for _ in range(max(len(good), 16))))
    elif kind == "huge":
        with open(path, "wb") as f:
            f.truncate(4 << 30)


def replacements(game, rng, user=None):
    base = base_folder(game)
    fails = 0
    for name in SAVE_FILES:
        good_path = os.path.join(base, name)
        good = head(good_path)
        for kind in KINDS:
            folder = os.path.join(game.work, "replaced")
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(base, folder)
            outside = os.path.join(game.work, "outside-target")
            if os.path.lexists(outside):
                os.remove(outside)
            replace(os.path.join(folder, name), kind, good, rng, outside)
            others = {n: head(os.path.join(folder, n)) for n in SAVE_FILES
                      if n != name and regular(os.path.join(folder, n))}
            before = Folder(folder)
            prefix = []
            if user:
                subprocess.run(["chown", "-R", user, folder, game.work])
                prefix = ["setpriv", f"--reuid={user}", f"--regid={user}", "--init-groups", "--"]
            rc, out = game.run(folder, play_and_leave_script(None), timeout=90, prefix=prefix,
                               term_at=900)
            why = []
            if rc == "hung":
                why.append("hung")
            elif rc not in (0, 1):
                why.append(f"exit {rc}")
            if kind == "link" and open(outside, "rb").read() != b"not the game's":
                why.append("wrote through the link")
            if kind == "dangling" and os.path.lexists(outside):
                why.append("created the link's target")
            after = Folder(folder)
            if not before.won <= after.won:
                why.append(f"won levels lost {sorted(before.won - after.won)}")
            for n, bytes_ in others.items():
                if n in ("kv_config.bin", "kv_config.txt", "highscores.dat", "match_0.qzm",
                         "match_0.qzl", "dbg_level.qzl"):
                    continue  # the game writes these as it plays
                if not regular(os.path.join(folder, n)):
                    why.append(f"{n} is gone")
            if os.path.isdir(os.path.join(folder, name)) and kind != "folder":
                why.append("made a folder")
            fails += bool(why)
            report(f"{name} as {kind}", not why, ", ".join(why) or f"exit {rc}")
    return report(f"replaced save files x{len(SAVE_FILES) * len(KINDS)}", fails == 0,
                  f"{fails} failed")


# ---- the lock ---------------------------------------------------------------------------------

def lock_cases(game, user):
    """A first copy plays; whatever stands at the lock's name, or once it is deleted, a second
    copy in the same folder is refused and changes nothing."""
    ok_all = True
    for kind in ["file", "folder", "fifo", "link", "dangling", "mode000", "deleted"]:
        folder = os.path.join(game.work, "lock")
        make_folder(folder, won=5)
        lock = os.path.join(folder, "sparkvale.lock")
        outside = os.path.join(game.work, "lock-target")
        if os.path.lexists(outside):
            os.remove(outside)
        if kind not in ("file", "deleted"):
            replace(lock, kind, b"", random.Random(0), outside)
        prefix = []
        if user:
            subprocess.run(["chown", "-R", user, folder, game.work])
            prefix = ["setpriv", f"--reuid={user}", f"--regid={user}", "--init-groups", "--"]
        # One win or two, then the first copy stands still while the second one tries.
        first = game.spawn(folder, win_script(700), prefix=prefix)
        time.sleep(6)
        if kind == "deleted" and os.path.lexists(lock):
            os.remove(lock)
        files = {n: head(os.path.join(folder, n)) for n in ("kv_config.txt", "kv_config.bin",
                                                           "highscores.dat", "match_0.qzm")}
        rc, out = game.run(folder, click(5, 600, 148) + click(20, 498, 374) + quit_at(60),
                           timeout=60, prefix=prefix)
        time.sleep(0.5)
        changed = [n for n, b in files.items() if head(os.path.join(folder, n)) != b]
        first.send_signal(signal.SIGTERM)
        try:
            first_rc = first.wait(20)
        except subprocess.TimeoutExpired:
            first.kill()
            first_rc = "hung"
        refused = rc == 1 and "Another copy" in out
        why = f"second copy exit {rc}" + ("" if refused else f" ({out.strip()[:120]!r})")
        if changed:
            why += f", it changed {changed}"
        ok = refused and not changed and first_rc == 0
        ok_all &= report(f"lock as {kind}", ok, why + f", first copy exit {first_rc}")
    return ok_all


# ---- signals, limits, pipes -------------------------------------------------------------------

def signals(game):
    ok_all = True
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        folder = os.path.join(game.work, "signal")
        make_folder(folder, won=5)
        p = game.spawn(folder, win_script())
        t0 = time.time()
        while time.time() - t0 < 60 and len(Folder(folder).won) < 7:
            time.sleep(0.1)
        time.sleep(0.7)
        p.send_signal(sig)
        try:
            rc = p.wait(20)
        except subprocess.TimeoutExpired:
            p.kill()
            rc = "hung"
        f = Folder(folder)
        ok = rc == 0 and len(f.won) >= 7 and not f.damage
        ok_all &= report(f"{signal.Signals(sig).name} mid-play", ok,
                         f"exit {rc}, won {len(f.won)}, {f.damage or 'files sound'}")
    return ok_all


def file_size_limit(game):
    folder = os.path.join(game.work, "ulimit")
    make_folder(folder, won=5)
    before = head(os.path.join(folder, "kv_config.bin"))
    # No frame can be shot under the limit: the program is ended after a while instead.
    rc, out = game.run(folder, win_script(1500), prefix=["bash", "-c", 'ulimit -f 20; exec "$0"'],
                       term_after=12)
    kept = head(os.path.join(folder, "kv_config.bin")) == before
    return report("ulimit -f 20", rc == 0 and kept and "could not be saved" in out,
                  f"exit {rc}, progress file {'as it was' if kept else 'changed'}")


def closed_stdout(game):
    folder = os.path.join(game.work, "pipe")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)  # a first start: the game writes its diagnostic lines
    e = game.env(folder, click(5, 600, 148) + quit_at(400))
    r = subprocess.run(f"'{game.exe}' | true", shell=True, env=e, timeout=60,
                       executable="/bin/bash", capture_output=True)
    status = subprocess.run(f"'{game.exe}' | true; echo ${{PIPESTATUS[0]}}", shell=True, env=e,
                            timeout=60, executable="/bin/bash", capture_output=True).stdout
    rc = status.decode().strip()
    return report("standard output a closed pipe", rc == "0", f"exit {rc}")


def damaged_highscores(game):
    folder = os.path.join(game.work, "highscores")
    make_folder(folder, won=5)
    hs = os.path.join(folder, "highscores.dat")
    copies = []
    for i in range(2):
        with open(hs, "wb") as f:
            f.write(bytes([i + 1]) * 300)
        game.run(folder, quit_at(5))
        copies.append(sorted(n for n in os.listdir(folder) if n.startswith("highscores.dat.")))
    kept = [n for n in copies[-1]]
    contents = {head(os.path.join(folder, n)) for n in kept}
    ok = len(kept) >= 2 and {bytes([1]) * 300, bytes([2]) * 300} <= contents
    return report("two damaged highscores files in turn", ok, f"copies {kept}")


# ---- auto-play, unwritable matches, full disks, two folders ------------------------------------

def autoplay_kills(game, n, rng):
    """Auto-play (Left Ctrl + P + A on the play screen) killed at random: the saved match never
    names a level the progress keeps locked."""
    folder = os.path.join(game.work, "autoplay")
    make_folder(folder, won=5)
    s = click(5, 600, 148) + click(14, 302, 374) + click(24, 400, 560)
    for p in range(40, 400, 20):
        s += key(p, 13)
    s += "420 key 162 down\n421 key 80 down\n" + key(422, 65) + "425 key 80 up\n426 key 162 up\n"
    bad = 0
    for i in range(n):
        p = game.spawn(folder, s)
        time.sleep(rng.uniform(8, 30))
        p.send_signal(signal.SIGKILL)
        p.wait()
        f = Folder(folder)
        if f.damage:
            bad += 1
            report(f"auto-play kill run {i}", False, "; ".join(f.damage))
    return report(f"auto-play killed x{n}", bad == 0, f"{bad} runs left a match ahead of the progress")


def read_only_folder(game, user):
    """A saved match in a folder the player cannot write: the level starts and plays."""
    folder = os.path.join(game.work, "readonly")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(base_folder(game), folder)
    subprocess.run(["chown", "-R", user, folder])
    os.chmod(folder, 0o555)
    files = {n: head(os.path.join(folder, n)) for n in os.listdir(folder)}
    prefix = ["setpriv", f"--reuid={user}", f"--regid={user}", "--init-groups", "--"]
    rc, out = game.run(folder, play_and_leave_script(None), prefix=prefix, term_at=900)
    os.chmod(folder, 0o755)
    changed = [n for n, b in files.items() if head(os.path.join(folder, n)) != b]
    return report("a saved match in a read-only folder", rc == 0 and not changed,
                  f"exit {rc}, changed {changed}")


def full_disk(game):
    """The folder on a full file system: play, wins and the exit save fail with a word; nothing
    on disk is damaged."""
    mnt = os.path.join(game.work, "fulldisk")
    os.makedirs(mnt, exist_ok=True)
    subprocess.run(["umount", mnt], stderr=subprocess.DEVNULL)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=400k", "tmpfs", mnt]).returncode:
        return report("full disk", False, "cannot mount a tmpfs (not root?)")
    try:
        folder = os.path.join(mnt, "game")
        shutil.copytree(base_folder(game), folder)
        try:
            with open(os.path.join(mnt, "filler"), "wb") as f:
                while True:
                    f.write(bytes(4096))
                    f.flush()
        except OSError:
            pass  # full
        before = Folder(folder)
        rc, out = game.run(folder, win_script(1500), term_at=1500)
        after = Folder(folder)
        ok = rc == 0 and not after.damage and before.won <= after.won
        return report("full disk", ok, f"exit {rc}, {after.damage or 'files sound'}, told: "
                      f"{'could not be saved' in out}")
    finally:
        subprocess.run(["umount", "-l", mnt])


def two_folders(game):
    a, b = os.path.join(game.work, "two-a"), os.path.join(game.work, "two-b")
    make_folder(a, won=5)
    make_folder(b, won=20)
    pa, pb = game.spawn(a, win_script(4000)), game.spawn(b, win_script(4000))
    t0 = time.time()
    while time.time() - t0 < 90 and (len(Folder(a).won) < 8 or len(Folder(b).won) < 23):
        time.sleep(0.2)
    for p in (pa, pb):
        p.send_signal(signal.SIGTERM)
    rcs = [p.wait(30) for p in (pa, pb)]
    fa, fb = Folder(a), Folder(b)
    ok = rcs == [0, 0] and len(fa.won) > 5 and len(fb.won) > 20 and not fa.damage + fb.damage
    return report("two folders at once", ok, f"exits {rcs}, won {len(fa.won)} and {len(fb.won)}")


# ---- under X ----------------------------------------------------------------------------------

class Display:
    def __init__(self, number):
        self.name = f":{number}"
        self.x = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1920x1080x24", "-nolisten",
                                   "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
        self.wm = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=self.name),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)

    def env(self):
        return {"DISPLAY": self.name, "SPARKVALE_HEADLESS": "0", "SDL_VIDEODRIVER": "x11",
                "SDL_AUDIODRIVER": "dummy"}

    def close(self):
        for p in (self.wm, self.x):
            p.kill()
            p.wait()


def game_processes(exe):
    found = set()
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                if os.readlink(f"/proc/{pid}/exe") == exe:
                    found.add(int(pid))
            except OSError:
                pass
    return found


def windowed(folder):
    with open(os.path.join(folder, "kv_config.txt"), "rb") as f:
        text = f.read().replace(b"WINDOWED_MODE=0", b"WINDOWED_MODE=1")
    with open(os.path.join(folder, "kv_config.txt"), "wb") as f:
        f.write(text)


def under_x(game, number):
    """Signals and kill -9 while a message box is up, the window's close, and the X server
    killed under the game."""
    ok_all = True
    before = game_processes(game.exe)
    for what in ["SIGTERM", "SIGINT", "SIGHUP", "SIGKILL"]:
        d = Display(number)
        folder = os.path.join(game.work, "xbox")
        make_folder(folder, won=5)
        windowed(folder)
        with open(os.path.join(folder, "highscores.dat"), "wb") as f:
            f.write(bytes(300))  # a box at start-up: "highscores format updated, ..."
        binp = os.path.join(folder, "kv_config.bin")
        os.utime(binp, (0, 0))
        p = game.spawn(folder, "", extra=d.env())
        time.sleep(6)
        t0 = time.time()
        p.send_signal(getattr(signal, what))
        try:
            rc = p.wait(10)
        except subprocess.TimeoutExpired:
            rc = "still running 10 s later"
        took = time.time() - t0
        time.sleep(1)
        left = game_processes(game.exe) - before
        saved = os.stat(binp).st_mtime > 0
        if what == "SIGKILL":
            # The next start in the folder must not be refused as a second copy.
            rc2, out2 = game.run(folder, "", timeout=15, extra=d.env(), term_at=None)
            refused = "Another copy" in out2
            why = f"left {len(left)} processes, next start {'refused' if refused else 'not refused'}"
            ok = not left and not refused
        else:
            why = f"exit {rc} after {took:.1f} s, progress {'saved' if saved else 'not saved'}, " \
                  f"left {len(left)} processes"
            ok = rc == 0 and saved and not left and took < 3
        for q in left:
            try:
                os.kill(q, signal.SIGKILL)
            except OSError:
                pass
        if isinstance(rc, str):
            p.kill()
            p.wait()
        d.close()
        ok_all &= report(f"{what} while a box is up", ok, why)
    for what in ["the window's close", "the X server killed"]:
        d = Display(number)
        folder = os.path.join(game.work, "xclose")
        make_folder(folder, won=5)
        windowed(folder)
        binp = os.path.join(folder, "kv_config.bin")
        os.utime(binp, (0, 0))
        p = game.spawn(folder, "", extra=d.env())
        time.sleep(8)
        if what == "the window's close":
            subprocess.run(["wmctrl", "-c", "Sparkvale"], env=dict(os.environ, DISPLAY=d.name))
        else:
            d.x.kill()
        try:
            rc = p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
            rc = "still running 10 s later"
        f = Folder(folder)
        saved = os.stat(binp).st_mtime > 0
        d.close()
        ok = saved and not f.damage and (rc == 0 or what != "the window's close")
        ok_all &= report(what, ok, f"exit {rc}, progress {'saved' if saved else 'not saved'}")
    return ok_all


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("--work", default="/tmp/hostile")
    ap.add_argument("--kills", type=int, default=20)
    ap.add_argument("--calls", type=int, default=10)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--only", nargs="*")
    ap.add_argument("--display", type=int, default=60)
    ap.add_argument("--user", help="a user other than root to run the replacements as")
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    game = Game(a.exe, a.work)
    rng = random.Random(a.seed)
    cases = {
        "kill": lambda: kills(game, a.kills, rng),
        "kill-rename": lambda: kills(game, a.calls, rng, "rename,renameat,renameat2"),
        "kill-fsync": lambda: kills(game, a.calls, rng, "fsync,fdatasync"),
        "kill-write": lambda: kills(game, a.calls, rng, "write,pwrite64"),
        "replay": lambda: replay_won_level(game),
        "replace": lambda: replacements(game, rng, a.user),
        "lock": lambda: lock_cases(game, a.user),
        "signals": lambda: signals(game),
        "ulimit": lambda: file_size_limit(game),
        "pipe": lambda: closed_stdout(game),
        "highscores": lambda: damaged_highscores(game),
        "autoplay": lambda: autoplay_kills(game, a.kills, rng),
        "readonly": lambda: read_only_folder(game, a.user),
        "fulldisk": lambda: full_disk(game),
        "twofolders": lambda: two_folders(game),
        "xbox": lambda: under_x(game, a.display),
    }
    ok = True
    for name, fn in cases.items():
        if a.only and name not in a.only:
            continue
        ok &= bool(fn())
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
