#!/usr/bin/env python3
"""Runs the game the default way on a virtual X display (Xvfb with openbox, no GPU) and measures
what a player's machine pays, beside a bare SDL program of our own (sdl_floor.c, the floor):

- the time from exec to the first present, and to the first picture a player sees (the window
  mapped, the picture not black);
- CPU (user + system of all threads, in cores) and frames per second at the main menu, in play
  left alone on each level asked for (idle), and in play by auto-play (busy: Left Ctrl + P + A,
  cascades, bombs and hammers going off), windowed and full screen, and the peak resident memory;
- in busy play, the main thread's CPU per frame (median, p95, p99, max), the frames over 16.7 ms
  of it, the presents more than 20 and 25 ms apart (also per minute), the band workers the game
  started (its threads named "band worker") and their CPU, and the cores against the floor's.

  tests/benchmarks/xvfb_measure.py [--rounds N] [--seconds S] [--busy-seconds S] [--levels 1,20,75]
                                   [--busy-only] [--loads quiet,hog] [--pins "all 0,1 0"]
                                   [--starts N] [--size WxH] [--display N] [--shots DIR]
                                   [--no-name LABEL] [--no-floor] [--modes windowed,full]
                                   LABEL=GAME_BINARY[,VAR=VALUE...] ...

A game is named with a label and may carry settings for its environment, so one binary can be
measured as built and with, say, SPARKVALE_DRAW_THREADS=0. Each round runs every binary and the
floor in turn under every load and pinning asked for, so figures of one round are taken under the
same conditions; the load average is noted beside them. --loads: "quiet" as the machine is, "hog"
with a busy loop on each core the script may run on, at normal priority (stress-ng --cpu N, or N
Python loops without it), running through the busy measure and the few seconds of auto-play
before it; the game reaches its level before the loops
start. --pins, cases apart by spaces: "all" the cores the script may use, or a list of cores as
taskset takes it (0,1 or 0-1, 0): the game, and the floor, run pinned to those cores from their
start. The menu and idle play are measured only quiet; --busy-only leaves them out; --modes
windowed or full measures one mode alone. Run under taskset, the script, the display, its window
manager, the programs and the busy loops all keep to the cores it was given.

A fresh folder's first start asks for the player's name; that start is made once per binary, and
every measured start comes after it in a copy of that folder, as a player's later start (--no-name
for a build from before that prompt). A level is reached from the level map with Left Ctrl + X
held on its button, as a developer starts any level. The busy measure of the last level runs
--busy-seconds, the others --seconds.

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


def start_display(size, number=None):
    for n in ([number] if number is not None else range(90, 140)):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            break
    else:
        sys.exit("display :%d is taken" % number)
    display = ":%d" % n
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", size + "x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    wm = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    return display, [wm, xvfb]


def shown_cpus(pin):
    """The cores of a case as taskset lists them, "all" as the cores the script may use."""
    if pin != "all":
        return pin
    cpus = sorted(os.sched_getaffinity(0))
    if cpus == list(range(cpus[0], cpus[-1] + 1)):
        return "%d-%d" % (cpus[0], cpus[-1]) if len(cpus) > 1 else str(cpus[0])
    return ",".join(str(c) for c in cpus)


def parse_cpus(text):
    """taskset's list (0-1,4) as a set of cores."""
    cpus = set()
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        cpus.update(range(int(lo), int(hi or lo) + 1))
    return cpus


class Hog:
    """A busy loop on each core the script may run on, at normal priority, for the measures under
    load: stress-ng's where it is installed."""

    def __init__(self):
        self.procs = []

    def start(self):
        cores = len(os.sched_getaffinity(0))
        if shutil.which("stress-ng"):
            self.procs = [subprocess.Popen(["stress-ng", "--quiet", "--cpu", str(cores)])]
        else:
            code = "while True: pass"
            self.procs = [subprocess.Popen([sys.executable, "-c", code]) for _ in range(cores)]
        time.sleep(0.5)

    def stop(self):
        # stress-ng ends its workers on SIGTERM; SIGKILL would leave them spinning.
        for p in self.procs:
            p.terminate()
        for p in self.procs:
            p.wait()
        self.procs = []


def load():
    return open("/proc/loadavg").read().split()[0]


def cpu_ticks(pid, tid=None):
    path = "/proc/%d/stat" % pid if tid is None else "/proc/%d/task/%d/stat" % (pid, tid)
    try:
        f = open(path).read().rsplit(")", 1)[1].split()
    except OSError:
        return 0
    return int(f[11]) + int(f[12])  # utime + stime, all threads (or the one)


def band_workers(pid):
    """The game's drawing threads besides its main one."""
    tids = []
    for t in os.listdir("/proc/%d/task" % pid):
        try:
            if open("/proc/%d/task/%s/comm" % (pid, t)).read().strip() == "band worker":
                tids.append(int(t))
        except OSError:
            pass
    return tids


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
    minutes = (inside[-1][0] - inside[0][0]) / 60e9 if len(inside) > 1 else float("nan")
    over_20, over_25 = sum(1 for g in gaps if g > 20), sum(1 for g in gaps if g > 25)
    return {"frames": len(cpu), "median": percentile(cpu, 50), "p95": percentile(cpu, 95),
            "p99": percentile(cpu, 99), "max": max(cpu) if cpu else float("nan"),
            "over_frame": sum(1 for c in cpu if c > FRAME_MS), "gaps_over_20": over_20,
            "gaps_over_25": over_25, "per_min_20": over_20 / minutes, "per_min_25": over_25 / minutes,
            "longest_gap": max(gaps) if gaps else float("nan")}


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

    def __init__(self, argv, display, probe, cwd, env=None, cpus=None):
        self.display = display
        self.probe_file = os.path.join(cwd, "presents.bin")
        e = dict(os.environ, DISPLAY=display, LD_PRELOAD=probe, PRESENT_PROBE_FILE=self.probe_file)
        for k in ("SPARKVALE_HEADLESS", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_RENDER_DRIVER",
                  "SPARKVALE_DRAW_THREADS"):
            e.pop(k, None)
        e.update(env or {})
        pin = (lambda: os.sched_setaffinity(0, cpus)) if cpus else None
        self.t0 = time.monotonic_ns()
        self.proc = subprocess.Popen(argv, env=e, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     preexec_fn=pin)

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
        workers = band_workers(pid)
        c0, l0, m0 = cpu_ticks(pid), load(), time.monotonic_ns()
        w0 = sum(cpu_ticks(pid, t) for t in workers)
        n0 = read_probe(self.probe_file)
        time.sleep(seconds)
        c1, l1, m1 = cpu_ticks(pid), load(), time.monotonic_ns()
        w1 = sum(cpu_ticks(pid, t) for t in workers)
        n1 = read_probe(self.probe_file)
        hz = os.sysconf("SC_CLK_TCK")
        wall = (n1[2] - n0[2]) / 1e9 if n1[2] > n0[2] else seconds
        span = (m1 - m0) / 1e9
        out = {"cores": (c1 - c0) / hz / span, "fps": (n1[0] - n0[0]) / wall,
               "load": "%s-%s" % (l0, l1), "workers": len(workers), "workers_cores": (w1 - w0) / hz / span}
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

    def __init__(self, binary, display, probe, windowed, data, env=None, cpus=None):
        set_setting(os.path.join(data, "kv_config.txt"), b"WINDOWED_MODE", b"1" if windowed else b"0")
        Program.__init__(self, [binary], display, probe, data, dict(env or {}, SPARKVALE_DATA_DIR=data), cpus)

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

    def __init__(self, binary, display, probe, windowed, cwd, cpus=None):
        Program.__init__(self, [binary] + ([] if windowed else ["--full"]), display, probe, cwd, cpus=cpus)


def named_folder(game, display, probe, tmp, args):
    """A program folder whose first start is over: the player named, as a player's second start."""
    label, binary, env = game
    data = tempfile.mkdtemp(prefix="sparkvale_measure_", dir=tmp)
    if label in args.no_name:
        return data
    g = Game(binary, display, probe, True, data, env)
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


def cpus_of(pin):
    return None if pin == "all" else parse_cpus(pin)


def loaded(cond, hog, measure):
    """The measure, with the busy loops running through it when the condition asks for them."""
    if cond[0] == "hog":
        hog.start()
    try:
        return measure()
    finally:
        if cond[0] == "hog":
            hog.stop()


def run_game(game, named, display, probe, windowed, cond, hog, args, tmp, results):
    label, binary, env = game
    mode = "windowed" if windowed else "full screen"
    # The menu and idle play only on the machine as it is.
    quiet = cond[0] == "quiet" and not args.busy_only
    for i, level in enumerate(args.levels):
        g = Game(binary, display, probe, windowed, fresh_copy(named, tmp), env, cpus_of(cond[1]))
        time.sleep(args.menu_wait)  # the splash screens and the main menu's intro
        if i == 0 and quiet:
            results[cond + (label, mode, "menu")] = g.measure(args.seconds)
            if args.shots:
                g.screenshot(os.path.join(args.shots, "%s_%s_menu" % (label, mode.replace(" ", ""))))
        g.start_level(level)
        if quiet:
            results[cond + (label, mode, "idle L%d" % level)] = g.measure(args.seconds)
        seconds = args.busy_seconds if level == args.levels[-1] else args.seconds

        def busy():
            g.auto_play()
            time.sleep(5)  # the first cascades under way
            return g.measure(seconds, frames=True)
        results[cond + (label, mode, "busy L%d" % level)] = loaded(cond, hog, busy)
        if args.shots:
            g.screenshot(os.path.join(args.shots, "%s_%s_%s_%s_L%d" % (
                label, mode.replace(" ", ""), cond[0], cond[1].replace(",", "_"), level)))
        rss = g.stop()
        results[cond + (label, mode, "rss")] = max(rss, results.get(cond + (label, mode, "rss"), 0))


def run_floor(floor, display, probe, windowed, cond, hog, args, tmp, results):
    mode = "windowed" if windowed else "full screen"
    f = Floor(floor, display, probe, windowed, tempfile.mkdtemp(prefix="sdl_floor_", dir=tmp), cpus_of(cond[1]))
    time.sleep(3)

    def measure():
        time.sleep(5 if cond[0] == "hog" else 0)  # as the game's, the loops start a while before
        return f.measure(args.busy_seconds if args.busy_only else args.seconds, frames=True)
    results[cond + ("floor", mode, "all")] = loaded(cond, hog, measure)
    results[cond + ("floor", mode, "rss")] = f.stop()


def joined(values, fmt):
    return " / ".join(fmt % v for v in values)


def report_quiet(rounds, cond, labels, args):
    """The menu, idle and busy play on the machine as it is, with the cores pinned as `cond` says."""
    levels = args.levels
    cols = labels + (["floor"] if not args.no_floor else [])
    pinned = ", on cores %s" % shown_cpus(cond[1])
    print("\nCores (user + system of all threads) and frames per second%s, each round:\n" % pinned)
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
            key = cond + (lab, mode, "all" if lab == "floor" else what)
            ms = [r[key] for r in rounds if key in r]
            row.append("%s core, %s fps" % (joined([m["cores"] for m in ms], "%.3f"),
                                           joined([m["fps"] for m in ms], "%.0f")) if ms else "")
        print("| %s | %s |" % (name, " | ".join(row)))
    print("\nLoad average during each measure (start-end), each round:\n")
    print("| case | " + " | ".join(cols) + " |")
    print("|---|" + "---|" * len(cols))
    for name, mode, what in cases:
        row = [" / ".join(r[cond + (lab, mode, "all" if lab == "floor" else what)]["load"] for r in rounds
                          if cond + (lab, mode, "all" if lab == "floor" else what) in r) for lab in cols]
        print("| %s | %s |" % (name, " | ".join(row)))


def report_busy(rounds, conds, labels, args):
    """Busy play on the last level under every load and pinning, beside the floor."""
    level = args.levels[-1]
    cols = labels + (["floor"] if not args.no_floor else [])
    print("\nBusy play on level %d by auto-play (%g s), each round (r1 / r2 / ...): the band workers the "
          "game started, cores of all threads and of the workers, frames per second, the main "
          "thread's CPU per frame (ms), presents more than 20 and 25 ms apart per minute, the "
          "longest gap (ms), and the cores in floors (the floor's in the same round, load, cores "
          "and mode):\n" % (level, args.busy_seconds))
    print("| load | cores | mode | program | workers | cores | workers' cores | fps | median | p99 | max "
          "| > 20 ms / min | > 25 ms / min | longest | floors | load average |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for cond in conds:
        for mode in ("windowed", "full screen"):
            for lab in cols:
                key = cond + (lab, mode, "all" if lab == "floor" else "busy L%d" % level)
                ms = [(r, r[key]) for r in rounds if key in r and "frames" in r[key]]
                if not ms:
                    continue
                floors = []
                for r, m in ms:
                    fl = r.get(cond + ("floor", mode, "all"))
                    floors.append(m["cores"] / fl["cores"] if fl and fl["cores"] > 0 else float("nan"))
                f = [m["frames"] for _, m in ms]
                print("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
                    cond[0], shown_cpus(cond[1]), mode, lab,
                    "" if lab == "floor" else joined([m["workers"] for _, m in ms], "%d"),
                    joined([m["cores"] for _, m in ms], "%.3f"),
                    "" if lab == "floor" else joined([m["workers_cores"] for _, m in ms], "%.3f"),
                    joined([m["fps"] for _, m in ms], "%.0f"),
                    joined([x["median"] for x in f], "%.1f"), joined([x["p99"] for x in f], "%.1f"),
                    joined([x["max"] for x in f], "%.1f"), joined([x["per_min_20"] for x in f], "%.1f"),
                    joined([x["per_min_25"] for x in f], "%.1f"), joined([x["longest_gap"] for x in f], "%.0f"),
                    "" if lab == "floor" else joined(floors, "%.2f"),
                    " / ".join(m["load"] for _, m in ms)))


def report(rounds, conds, labels, args, firsts):
    cols = labels + (["floor"] if not args.no_floor else [])
    if not args.busy_only:
        for cond in conds:
            if cond[0] == "quiet":
                report_quiet(rounds, cond, labels, args)
    report_busy(rounds, conds, labels, args)
    print("\nPeak resident memory (MB), each round:\n")
    print("| build | windowed | full screen |")
    print("|---|---|---|")
    for lab in cols:
        cells = []
        for mode in ("windowed", "full screen"):
            cells.append(joined([r[c + (lab, mode, "rss")] for r in rounds for c in conds[:1]
                                 if c + (lab, mode, "rss") in r], "%.0f"))
        print("| %s | %s | %s |" % (lab, cells[0], cells[1]))
    if firsts:
        print("\nExec to the first present and to the first visible picture (mapped, not black), ms:\n")
        print("| build | mode | first present | first picture | load |")
        print("|---|---|---|---|---|")
        for (lab, mode), runs in firsts.items():
            print("| %s | %s | %s | %s | %s |" % (lab, mode, ", ".join("%.0f" % a for a, _, _ in runs),
                                                 ", ".join("%.0f" % b for _, b, _ in runs), ", ".join(l for _, _, l in runs)))
    sys.stdout.flush()


def parse_game(spec):
    """LABEL=PATH[,VAR=VALUE...]"""
    label, rest = spec.split("=", 1)
    path, *settings = rest.split(",")
    env = dict(kv.split("=", 1) for kv in settings)
    # Each game runs in a folder of its own, so a relative path would not find it.
    return label, os.path.abspath(path), env


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("games", nargs="+", help="LABEL=PATH_TO_SPARKVALE[,VAR=VALUE...]")
    ap.add_argument("--rounds", type=int, default=1)
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--busy-seconds", type=float, default=60)
    ap.add_argument("--levels", default="1,20,75")
    ap.add_argument("--busy-only", action="store_true", help="busy play alone, no menu or idle measure")
    ap.add_argument("--loads", default="quiet", help="quiet and/or hog (a busy loop per core)")
    ap.add_argument("--pins", default="all", help='cases of cores, by spaces: "all 0,1 0" (taskset lists)')
    ap.add_argument("--menu-wait", type=float, default=22)
    ap.add_argument("--starts", type=int, default=5, help="starts timed to the first picture, each mode")
    ap.add_argument("--size", default="1920x1080")
    ap.add_argument("--display", type=int, help="the X display number to start (default: a free one from :90)")
    ap.add_argument("--shots", help="folder for screenshots of the menu and of play")
    ap.add_argument("--no-name", action="append", default=[], help="a build without the name prompt")
    ap.add_argument("--no-floor", action="store_true", help="leave out the bare SDL program")
    ap.add_argument("--modes", default="windowed,full", help="windowed and/or full")
    args = ap.parse_args()
    modes = [{"windowed": True, "full": False}[m] for m in args.modes.split(",")]
    args.levels = [int(l) for l in args.levels.split(",")]
    loads = args.loads.split(",")
    if any(l not in ("quiet", "hog") for l in loads):
        sys.exit("--loads takes quiet and hog")
    conds = [(l, p) for p in args.pins.split() for l in loads]
    games = [parse_game(spec) for spec in args.games]
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="sparkvale_xvfb_")
    probe, floor = build_tools(tmp)
    display, procs = start_display(args.size, args.display)
    hog = Hog()
    try:
        named = {g[0]: named_folder(g, display, probe, tmp, args) for g in games}
        rounds = []
        for n in range(args.rounds):
            results = {}
            for cond in conds:
                for windowed in modes:
                    for g in games:
                        run_game(g, named[g[0]], display, probe, windowed, cond, hog, args, tmp, results)
                    if not args.no_floor:
                        run_floor(floor, display, probe, windowed, cond, hog, args, tmp, results)
                print("round %d of %d: %s, cores %s done (load %s)" % (n + 1, args.rounds, cond[0], cond[1], load()),
                      file=sys.stderr, flush=True)
            rounds.append(results)
        firsts = {}
        for lab, binary, env in games:
            for windowed in (True, False):
                for _ in range(args.starts):
                    g = Game(binary, display, probe, windowed, fresh_copy(named[lab], tmp), env)
                    first, visible = g.first_frames_ms()
                    firsts.setdefault((lab, "windowed" if windowed else "full screen"), []).append((first, visible, load()))
                    time.sleep(0.5)
                    g.stop()
        report(rounds, conds, [g[0] for g in games], args, firsts)
    finally:
        hog.stop()
        for p in procs:
            p.terminate()
            p.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
