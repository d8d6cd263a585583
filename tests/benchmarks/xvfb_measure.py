#!/usr/bin/env python3
"""Runs the game the default way on a virtual X display (Xvfb with openbox, no GPU) and measures
what a player's machine pays, beside a bare SDL program of our own (sdl_floor.c, the floor):

- the time from exec to the first present, and to the first picture a player sees (the window
  mapped, the picture not black);
- CPU (user + system of all threads, in cores) and frames per second at the main menu, in play
  left alone on each level asked for (idle), and in play by auto-play (busy: Left Ctrl + P + A,
  cascades, bombs and hammers going off), windowed and full screen, and the peak resident memory;
- in busy play, the main thread's CPU per frame (median, p95, p99, max), the frames over 16.7 ms
  of it, and the presents more than 25 ms apart.

  tests/benchmarks/xvfb_measure.py [--rounds N] [--seconds S] [--busy-seconds S] [--levels 1,20,75]
                                   [--starts N] [--size WxH] [--shots DIR] [--no-name LABEL]
                                   [--no-floor] LABEL=GAME_BINARY ...

Each round runs every binary and the floor in turn, so figures of one round are taken under the
same load; the load average is noted beside them. A fresh folder's first start asks for the
player's name; that start is made once per binary, and every measured start comes after it in a
copy of that folder, as a player's later start (--no-name for a build from before that prompt).
A level is reached from the level map with Left Ctrl + X held on its button, as a developer
starts any level. The busy measure of the last level runs --busy-seconds, the others --seconds.

Input comes from xdotool; presents, the first visible picture and the main thread's CPU time
per frame come from present_probe.c preloaded. Needs Xvfb, openbox, xdotool, SDL 2's development
files and a C compiler, and xwd for --shots (Debian: xvfb openbox xdotool x11-apps libsdl2-dev)."""
import argparse, os, shutil, signal, struct, subprocess, sys, tempfile, time, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = struct.Struct("<QQQQ")
RECORD = struct.Struct("<QQ")
FRAME_MS = 1000.0 / 60


def build_tools(tmp):
    probe = os.path.join(tmp, "present_probe.so")
    subprocess.check_call(["cc", "-O2", "-shared", "-fPIC", "-o", probe,
                           os.path.join(HERE, "present_probe.c"), "-ldl"])
    floor = os.path.join(tmp, "sdl_floor")
    sdl = subprocess.check_output(["pkg-config", "--cflags", "--libs", "sdl2"], text=True).split()
    subprocess.check_call(["cc", "-O2", "-o", floor, os.path.join(HERE, "sdl_floor.c")] + sdl + ["-lm"])
    return probe, floor


def start_display(size):
    for n in range(90, 140):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            break
    display = ":%d" % n
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", size + "x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    wm = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    return display, [wm, xvfb]


def load():
    return open("/proc/loadavg").read().split()[0]


def cpu_ticks(pid):
    f = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return int(f[11]) + int(f[12])  # utime + stime, all threads


def peak_rss_mb(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024.0
    return 0.0


def read_probe(path):
    """(presents, first present ns, latest ns, first visible ns, [(ns, main thread cpu ns)])."""
    try:
        data = open(path, "rb").read()
    except OSError:
        return (0, 0, 0, 0, [])
    if len(data) < HEADER.size:
        return (0, 0, 0, 0, [])
    head = HEADER.unpack_from(data)
    n = min(head[0], (len(data) - HEADER.size) // RECORD.size)
    records = [RECORD.unpack_from(data, HEADER.size + i * RECORD.size) for i in range(n)]
    return head + (records,)


def percentile(values, p):
    if not values:
        return float("nan")
    v = sorted(values)
    return v[min(len(v) - 1, int(p / 100.0 * len(v)))]


def frame_stats(records, t0, t1):
    """The main thread's CPU per frame and the intervals between presents, in ms, of the presents
    between the monotonic times t0 and t1 (ns)."""
    inside = [r for r in records if t0 <= r[0] <= t1]
    cpu = [(b[1] - a[1]) / 1e6 for a, b in zip(inside, inside[1:])]
    gaps = [(b[0] - a[0]) / 1e6 for a, b in zip(inside, inside[1:])]
    return {"frames": len(cpu), "median": percentile(cpu, 50), "p95": percentile(cpu, 95),
            "p99": percentile(cpu, 99), "max": max(cpu) if cpu else float("nan"),
            "over_frame": sum(1 for c in cpu if c > FRAME_MS), "gaps_over_25": sum(1 for g in gaps if g > 25)}


def xwd_to_png(xwd_path, png_path):
    """A 32-bit ZPixmap window dump as a PNG."""
    data = open(xwd_path, "rb").read()
    f = struct.unpack(">25I", data[:100])
    header_size, width, height, bpp, bytes_per_line, ncolors = f[0], f[4], f[5], f[11], f[12], f[19]
    if bpp != 32:
        return False
    pixels = data[header_size + ncolors * 12:]
    rows = []
    for y in range(height):
        row = pixels[y * bytes_per_line:y * bytes_per_line + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
        rows.append(b"\0" + bytes(rgb))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b"")
    open(png_path, "wb").write(png)
    return True


def set_setting(path, key, value):
    """KEY=value in the game's CR LF settings file, the other lines kept."""
    lines = []
    if os.path.exists(path):
        lines = [l for l in open(path, "rb").read().split(b"\r\n") if l and not l.startswith(key + b"=")]
    lines.append(key + b"=" + value)
    open(path, "wb").write(b"\r\n".join(lines) + b"\r\n")


class Program:
    """A program started on the display with the probe preloaded."""

    def __init__(self, argv, display, probe, cwd, env=None):
        self.display = display
        self.probe_file = os.path.join(cwd, "presents.bin")
        e = dict(os.environ, DISPLAY=display, LD_PRELOAD=probe, PRESENT_PROBE_FILE=self.probe_file)
        for k in ("SPARKVALE_HEADLESS", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_RENDER_DRIVER"):
            e.pop(k, None)
        e.update(env or {})
        self.t0 = time.monotonic_ns()
        self.proc = subprocess.Popen(argv, env=e, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def env(self):
        return dict(os.environ, DISPLAY=self.display)

    def first_frames_ms(self, timeout=10):
        """Exec to the first present and to the first visible picture."""
        end = time.time() + timeout
        while time.time() < end:
            n, first, _, visible, _ = read_probe(self.probe_file)
            if n and visible:
                return (first - self.t0) / 1e6, (visible - self.t0) / 1e6
            time.sleep(0.005)
        return float("nan"), float("nan")

    def measure(self, seconds, frames=False):
        pid = self.proc.pid
        c0, l0, m0 = cpu_ticks(pid), load(), time.monotonic_ns()
        n0 = read_probe(self.probe_file)
        time.sleep(seconds)
        c1, l1, m1 = cpu_ticks(pid), load(), time.monotonic_ns()
        n1 = read_probe(self.probe_file)
        hz = os.sysconf("SC_CLK_TCK")
        wall = (n1[2] - n0[2]) / 1e9 if n1[2] > n0[2] else seconds
        out = {"cores": (c1 - c0) / hz / ((m1 - m0) / 1e9), "fps": (n1[0] - n0[0]) / wall,
               "load": "%s-%s" % (l0, l1)}
        if frames:
            out["frames"] = frame_stats(n1[4], m0, m1)
        return out

    def window(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", self.title], capture_output=True,
                             text=True, env=self.env()).stdout.split()
        return out[0] if out else None

    def screenshot(self, path):
        # The window itself: read through the root, a window of another visual comes out garbled.
        w = self.window()
        if not w:
            return
        with open(path + ".xwd", "wb") as f:
            subprocess.run(["xwd", "-id", w, "-silent"], stdout=f, env=self.env())
        if xwd_to_png(path + ".xwd", path + ".png"):
            os.remove(path + ".xwd")

    def stop(self):
        rss = peak_rss_mb(self.proc.pid)
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        return rss


class Game(Program):
    title = "Sparkvale"

    def __init__(self, binary, display, probe, windowed, data):
        set_setting(os.path.join(data, "kv_config.txt"), b"WINDOWED_MODE", b"1" if windowed else b"0")
        Program.__init__(self, [binary], display, probe, data, {"SPARKVALE_DATA_DIR": data})

    def xdo(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.env())

    def point(self, lx, ly):
        """The window point of the game's logical 800x600 point, through the letterbox."""
        w = self.window()
        geo = subprocess.run(["xdotool", "getwindowgeometry", w], capture_output=True, text=True,
                             env=self.env()).stdout
        ww, wh = [int(v) for v in geo.split("Geometry:")[1].split()[0].split("x")]
        s = min(ww / 800.0, wh / 600.0)
        return w, int((ww - 800 * s) / 2 + (lx + 0.5) * s), int((wh - 600 * s) / 2 + (ly + 0.5) * s)

    def move(self, lx, ly):
        w, x, y = self.point(lx, ly)
        self.xdo("mousemove", "--window", w, str(x), str(y))
        time.sleep(0.3)

    def click(self, lx, ly, held=()):
        self.move(lx, ly)
        for k in held:
            self.xdo("keydown", k)
        time.sleep(0.2)
        self.xdo("mousedown", "1")
        time.sleep(0.3)
        self.xdo("mouseup", "1")
        time.sleep(0.2)
        for k in reversed(held):
            self.xdo("keyup", k)
        time.sleep(0.3)

    def type_name(self, name):
        self.xdo("type", "--delay", "120", name)
        time.sleep(0.5)
        self.key("Return")

    def key(self, name):
        self.xdo("key", name)
        time.sleep(0.5)

    def auto_play(self):
        self.xdo("keydown", "Control_L", "keydown", "p")
        time.sleep(0.2)
        self.xdo("key", "a")
        time.sleep(0.2)
        self.xdo("keyup", "p", "keyup", "Control_L")
        time.sleep(0.3)

    def start_level(self, level):
        """From the main menu to `level` in play, its first tip closed."""
        self.click(598, 130)  # Start
        time.sleep(3)
        page, slot = divmod(level - 1, 30)
        for _ in range(page):
            self.click(714, 560)  # Next page
            time.sleep(0.5)
        col, row = slot % 6, slot // 6
        self.click(45 + col * 125 + 40, 43 + row * 93 + 30, held=("Control_L", "x"))
        time.sleep(9)      # the level intro's transition
        self.click(400, 318)  # Start
        self.move(790, 590)   # the pointer off the board, the menu button and the hammer icon
        time.sleep(3)         # the board's reveal wave
        self.key("space")     # closes a tip that holds the board
        time.sleep(1)
        self.key("space")


class Floor(Program):
    title = "SDL floor"

    def __init__(self, binary, display, probe, windowed, cwd):
        Program.__init__(self, [binary] + ([] if windowed else ["--full"]), display, probe, cwd)


def named_folder(binary, display, probe, tmp, args, label):
    """A program folder whose first start is over: the player named, as a player's second start."""
    data = tempfile.mkdtemp(prefix="sparkvale_measure_", dir=tmp)
    if label in args.no_name:
        return data
    g = Game(binary, display, probe, True, data)
    time.sleep(args.menu_wait)
    g.type_name("Pat")
    time.sleep(2)
    g.stop()
    os.remove(g.probe_file)
    return data


def fresh_copy(named, tmp):
    data = tempfile.mkdtemp(prefix="sparkvale_measure_", dir=tmp)
    shutil.rmtree(data)
    shutil.copytree(named, data)
    return data


def run_game(label, binary, named, display, probe, windowed, args, tmp, results):
    mode = "windowed" if windowed else "full screen"
    for i, level in enumerate(args.levels):
        g = Game(binary, display, probe, windowed, fresh_copy(named, tmp))
        time.sleep(args.menu_wait)  # the splash screens and the main menu's intro
        if i == 0:
            results[(label, mode, "menu")] = g.measure(args.seconds)
            if args.shots:
                g.screenshot(os.path.join(args.shots, "%s_%s_menu" % (label, mode.replace(" ", ""))))
        g.start_level(level)
        results[(label, mode, "idle L%d" % level)] = g.measure(args.seconds)
        g.auto_play()
        time.sleep(5)  # the first cascades under way
        seconds = args.busy_seconds if level == args.levels[-1] else args.seconds
        results[(label, mode, "busy L%d" % level)] = g.measure(seconds, frames=True)
        if args.shots:
            g.screenshot(os.path.join(args.shots, "%s_%s_L%d" % (label, mode.replace(" ", ""), level)))
        rss = g.stop()
        results[(label, mode, "rss")] = max(rss, results.get((label, mode, "rss"), 0))


def run_floor(floor, display, probe, windowed, args, tmp, results):
    mode = "windowed" if windowed else "full screen"
    f = Floor(floor, display, probe, windowed, tempfile.mkdtemp(prefix="sdl_floor_", dir=tmp))
    time.sleep(3)
    results[("floor", mode, "all")] = f.measure(args.seconds, frames=True)
    results[("floor", mode, "rss")] = f.stop()


def cell(results, key, field="cores"):
    vals = [r[key][field] for r in results if key in r]
    if not vals:
        return ""
    fmt = "%.3f" if field == "cores" else "%.0f"
    return " / ".join(fmt % v for v in vals)


def report(rounds, labels, args, firsts):
    levels = args.levels
    print("\nCores (user + system of all threads) and frames per second, each round:\n")
    cols = labels + (["floor"] if not args.no_floor else [])
    print("| case | " + " | ".join(cols) + " |")
    print("|---|" + "---|" * len(cols))
    cases = [("menu, windowed", "windowed", "menu")]
    cases += [("idle play L%d, windowed" % l, "windowed", "idle L%d" % l) for l in levels]
    cases += [("busy play L%d, windowed" % l, "windowed", "busy L%d" % l) for l in levels]
    cases += [("idle play L%d, full screen" % l, "full screen", "idle L%d" % l) for l in levels]
    cases += [("busy play L%d, full screen" % l, "full screen", "busy L%d" % l) for l in levels]
    for name, mode, what in cases:
        row = []
        for lab in cols:
            key = (lab, mode, "all" if lab == "floor" else what)
            cores, fps = cell(rounds, key), cell(rounds, key, "fps")
            row.append("%s core, %s fps" % (cores, fps) if cores else "")
        print("| %s | %s |" % (name, " | ".join(row)))
    print("\nLoad average during each measure (start-end), each round:\n")
    print("| case | " + " | ".join(cols) + " |")
    print("|---|" + "---|" * len(cols))
    for name, mode, what in cases:
        row = [" / ".join(r[(lab, mode, "all" if lab == "floor" else what)]["load"] for r in rounds
                          if (lab, mode, "all" if lab == "floor" else what) in r) for lab in cols]
        print("| %s | %s |" % (name, " | ".join(row)))
    print("\nMain thread's CPU per frame in busy play (ms), each round; frames over 16.7 ms of CPU, "
          "presents more than 25 ms apart:\n")
    print("| build | case | frames | median | p95 | p99 | max | over 16.7 ms | gaps > 25 ms | load |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for lab in cols:
        for mode in ("windowed", "full screen"):
            for what in (["all"] if lab == "floor" else ["busy L%d" % l for l in levels]):
                for r in rounds:
                    m = r.get((lab, mode, what))
                    if not m or "frames" not in m:
                        continue
                    f = m["frames"]
                    print("| %s | %s %s | %d | %.1f | %.1f | %.1f | %.1f | %d | %d | %s |" % (
                        lab, what, mode, f["frames"], f["median"], f["p95"], f["p99"], f["max"],
                        f["over_frame"], f["gaps_over_25"], m["load"]))
    print("\nPeak resident memory (MB), each round:\n")
    print("| build | windowed | full screen |")
    print("|---|---|---|")
    for lab in cols:
        print("| %s | %s | %s |" % (lab, " / ".join("%.0f" % r[(lab, "windowed", "rss")] for r in rounds if (lab, "windowed", "rss") in r),
                                    " / ".join("%.0f" % r[(lab, "full screen", "rss")] for r in rounds if (lab, "full screen", "rss") in r)))
    print("\nExec to the first present and to the first visible picture (mapped, not black), ms:\n")
    print("| build | mode | first present | first picture | load |")
    print("|---|---|---|---|---|")
    for (lab, mode), runs in firsts.items():
        print("| %s | %s | %s | %s | %s |" % (lab, mode, ", ".join("%.0f" % a for a, _, _ in runs),
                                             ", ".join("%.0f" % b for _, b, _ in runs), ", ".join(l for _, _, l in runs)))
    sys.stdout.flush()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("games", nargs="+", help="LABEL=PATH_TO_SPARKVALE")
    ap.add_argument("--rounds", type=int, default=1)
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--busy-seconds", type=float, default=60)
    ap.add_argument("--levels", default="1,20,75")
    ap.add_argument("--menu-wait", type=float, default=22)
    ap.add_argument("--starts", type=int, default=5, help="starts timed to the first picture, each mode")
    ap.add_argument("--size", default="1920x1080")
    ap.add_argument("--shots", help="folder for screenshots of the menu and of play")
    ap.add_argument("--no-name", action="append", default=[], help="a build without the name prompt")
    ap.add_argument("--no-floor", action="store_true", help="leave out the bare SDL program")
    args = ap.parse_args()
    args.levels = [int(l) for l in args.levels.split(",")]
    # Each game runs in a folder of its own, so a relative path would not find it.
    games = [(lab, os.path.abspath(path)) for lab, path in (spec.split("=", 1) for spec in args.games)]
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="sparkvale_xvfb_")
    probe, floor = build_tools(tmp)
    display, procs = start_display(args.size)
    try:
        named = {lab: named_folder(binary, display, probe, tmp, args, lab) for lab, binary in games}
        rounds = []
        for n in range(args.rounds):
            results = {}
            for windowed in (True, False):
                for lab, binary in games:
                    run_game(lab, binary, named[lab], display, probe, windowed, args, tmp, results)
                if not args.no_floor:
                    run_floor(floor, display, probe, windowed, args, tmp, results)
            rounds.append(results)
            print("round %d of %d done (load %s)" % (n + 1, args.rounds, load()), file=sys.stderr, flush=True)
        firsts = {}
        for lab, binary in games:
            for windowed in (True, False):
                for _ in range(args.starts):
                    g = Game(binary, display, probe, windowed, fresh_copy(named[lab], tmp))
                    first, visible = g.first_frames_ms()
                    firsts.setdefault((lab, "windowed" if windowed else "full screen"), []).append((first, visible, load()))
                    time.sleep(0.5)
                    g.stop()
        report(rounds, [lab for lab, _ in games], args, firsts)
    finally:
        for p in procs:
            p.terminate()
            p.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
