#!/usr/bin/env python3
"""Runs the game the default way on a virtual X display (Xvfb with openbox, no GPU) and measures
what a player's machine pays: time from exec to the first presented frame, CPU (user + system of
all threads, in cores) and frames per second at the main menu and in play on level 1, and the peak
resident memory. Input comes from xdotool, the presents are counted by present_probe.c preloaded.

  tests/benchmarks/xvfb_measure.py [--starts N] [--seconds S] [--size WxH] [--no-name LABEL]
                                   LABEL=GAME_BINARY ...

A fresh folder's first start asks for the player's name once the menu's intro is over and then
opens level 1's intro: that start only names the player, and the measured start comes after it,
in the same folder, as a player's second start (--no-name for a build from before that prompt).

Each binary runs windowed and full screen; the table goes to standard output with the load
average beside each figure. Needs Xvfb, openbox, xdotool and a C compiler, and xwd for --shots
(Debian: xvfb openbox xdotool x11-apps)."""
import argparse, os, shutil, signal, struct, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))


def build_probe(tmp):
    out = os.path.join(tmp, "present_probe.so")
    subprocess.check_call(["cc", "-O2", "-shared", "-fPIC", "-o", out,
                           os.path.join(HERE, "present_probe.c"), "-ldl"])
    return out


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


def presents(path):
    try:
        data = open(path, "rb").read(24)
    except OSError:
        return (0, 0, 0)
    return struct.unpack("<QQQ", data) if len(data) == 24 else (0, 0, 0)


class Game:
    def __init__(self, binary, display, probe, windowed, tmp, data=None):
        self.display = display
        self.data = data or tempfile.mkdtemp(prefix="sparkvale_measure_", dir=tmp)
        with open(os.path.join(self.data, "kv_config.txt"), "wb") as f:
            f.write(b"WINDOWED_MODE=%d\r\n" % (1 if windowed else 0))
        self.probe_file = os.path.join(self.data, "presents.bin")
        env = dict(os.environ, DISPLAY=display, SPARKVALE_DATA_DIR=self.data,
                   LD_PRELOAD=probe, PRESENT_PROBE_FILE=self.probe_file)
        for k in ("SPARKVALE_HEADLESS", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_RENDER_DRIVER"):
            env.pop(k, None)
        self.t0 = time.monotonic_ns()
        self.proc = subprocess.Popen([binary], env=env, cwd=self.data,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def first_present_ms(self, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            n, first, _ = presents(self.probe_file)
            if n:
                return (first - self.t0) / 1e6
            time.sleep(0.005)
        return float("nan")

    def window(self):
        out = subprocess.run(["xdotool", "search", "--name", "Sparkvale"], capture_output=True,
                             text=True, env=dict(os.environ, DISPLAY=self.display)).stdout.split()
        return out[0] if out else None

    def click(self, lx, ly):
        """Clicks the game's logical 800x600 point, through the letterbox of its window."""
        env = dict(os.environ, DISPLAY=self.display)
        w = self.window()
        geo = subprocess.run(["xdotool", "getwindowgeometry", w], capture_output=True, text=True,
                             env=env).stdout
        ww, wh = [int(v) for v in geo.split("Geometry:")[1].split()[0].split("x")]
        s = min(ww / 800.0, wh / 600.0)
        x = int((ww - 800 * s) / 2 + (lx + 0.5) * s)
        y = int((wh - 600 * s) / 2 + (ly + 0.5) * s)
        subprocess.run(["xdotool", "mousemove", "--window", w, str(x), str(y)], env=env)
        time.sleep(0.5)
        subprocess.run(["xdotool", "mousedown", "1"], env=env)
        time.sleep(0.3)
        subprocess.run(["xdotool", "mouseup", "1"], env=env)
        time.sleep(0.5)

    def type_name(self, name):
        env = dict(os.environ, DISPLAY=self.display)
        subprocess.run(["xdotool", "type", "--delay", "120", name], env=env)
        time.sleep(0.5)
        self.key("Return")

    def key(self, name):
        subprocess.run(["xdotool", "key", name], env=dict(os.environ, DISPLAY=self.display))
        time.sleep(0.5)

    def measure(self, seconds):
        pid = self.proc.pid
        c0, (n0, _, t0), l0 = cpu_ticks(pid), presents(self.probe_file), load()
        time.sleep(seconds)
        c1, (n1, _, t1), l1 = cpu_ticks(pid), presents(self.probe_file), load()
        hz = os.sysconf("SC_CLK_TCK")
        wall = (t1 - t0) / 1e9 if t1 > t0 else seconds
        return {"cores": (c1 - c0) / hz / seconds, "fps": (n1 - n0) / wall, "load": "%s-%s" % (l0, l1)}

    def screenshot(self, path):
        # The window itself: read through the root, a window of another visual comes out garbled.
        with open(path + ".xwd", "wb") as f:
            subprocess.run(["xwd", "-id", self.window(), "-silent"], stdout=f,
                           env=dict(os.environ, DISPLAY=self.display))

    def stop(self):
        rss = peak_rss_mb(self.proc.pid)
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        return rss


def run_one(label, binary, display, probe, windowed, args, tmp):
    data = None
    if label not in args.no_name:
        g = Game(binary, display, probe, windowed, tmp)
        time.sleep(args.menu_wait)
        g.type_name("Pat")
        time.sleep(2)
        g.stop()
        data = g.data
    g = Game(binary, display, probe, windowed, tmp, data)
    first = g.first_present_ms()
    time.sleep(args.menu_wait)  # the splash screens and the main menu's intro
    if args.shots:
        g.screenshot(os.path.join(args.shots, "%s_%s_menu" % (label, "window" if windowed else "full")))
    menu = g.measure(args.seconds)
    g.click(598, 130)  # Start
    time.sleep(3)
    g.click(83, 55)    # level 1 on the level map
    time.sleep(9)      # the level intro's transition
    g.click(400, 318)  # Start
    g.click(795, 595)  # the pointer off the board
    time.sleep(3)      # the board's reveal wave
    g.key("space")     # closes the first tip, which holds the board
    time.sleep(1)
    if args.shots:
        g.screenshot(os.path.join(args.shots, "%s_%s" % (label, "window" if windowed else "full")))
    play = g.measure(args.seconds)
    rss = g.stop()
    return first, menu, play, rss


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("games", nargs="+", help="LABEL=PATH_TO_SPARKVALE")
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--menu-wait", type=float, default=22)
    ap.add_argument("--starts", type=int, default=5, help="starts timed to the first present")
    ap.add_argument("--size", default="1920x1080")
    ap.add_argument("--shots", help="folder for screenshots of the menu and of play")
    ap.add_argument("--no-name", action="append", default=[], help="a build without the name prompt")
    args = ap.parse_args()
    # Each game runs in a folder of its own, so a relative path would not find it.
    args.games = ["%s=%s" % (lab, os.path.abspath(path))
                  for lab, path in (spec.split("=", 1) for spec in args.games)]
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="sparkvale_xvfb_")
    probe = build_probe(tmp)
    display, procs = start_display(args.size)
    try:
        print("| build | mode | menu cores | menu fps | play cores | play fps | peak RSS MB | load |")
        print("|---|---|---|---|---|---|---|---|")
        firsts = {}
        for spec in args.games:
            label, binary = spec.split("=", 1)
            for windowed in (True, False):
                first, menu, play, rss = run_one(label, binary, display, probe, windowed, args, tmp)
                firsts.setdefault(label, []).append(first)
                print("| %s | %s | %.2f | %.0f | %.2f | %.0f | %.0f | %s / %s |" % (
                    label, "windowed" if windowed else "full screen", menu["cores"], menu["fps"],
                    play["cores"], play["fps"], rss, menu["load"], play["load"]), flush=True)
        print()
        print("| build | first present after exec, ms (each start) | load |")
        print("|---|---|---|")
        for spec in args.games:
            label, binary = spec.split("=", 1)
            times = []
            for _ in range(args.starts):
                g = Game(binary, display, probe, False, tmp)
                times.append(g.first_present_ms())
                time.sleep(0.5)
                g.stop()
            print("| %s | %s | %s |" % (label, ", ".join("%.0f" % t for t in times), load()), flush=True)
    finally:
        for p in procs:
            p.terminate()
            p.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
