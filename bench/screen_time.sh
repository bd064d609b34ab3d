#!/usr/bin/env bash
# What the user sees, timed on the screen's own pixels: Xvfb keeps its framebuffer in a file
# (-fbdir), which is mapped and polled about every millisecond for the colours of the streams.
# The channels are solid colours, so a pixel tells which one is on screen. Kestrel and mpv run in
# turn in windows of the same size; medians over ROUNDS.
#   zap:   Down released (kestrel) / ">" pressed (mpv) -> the next channel's colour on screen; the
#          first zap after a start apart from the later ones, and how many zaps showed black on the
#          way or the old channel's colour again after it had gone
#   menu:  Select released -> the first change of the menu's area, and the last one (fully drawn)
#   start: process start -> the first frame, one stored channel and 100,000 stored channels
#          (mpv: the address, and the same 100,000 entries as an .m3u); kestrel and mpv alternate
#          from round to round
#   page:  on the playlists page, Enter released on a saved 100,000-entry web playlist -> its
#          first channel on screen
# Needs ffmpeg, Xvfb, openbox, xdotool, xmodmap and the mpv program (apt-get install mpv).
# Usage: bench/screen_time.sh [ROUNDS [PHASES]]   (default 10, and all of zap,menu,start,page)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-10}"
phases="${2:-zap,menu,start,page}"
source bench/screen_bench_env.sh
needs screen_time mpv ffmpeg Xvfb openbox xdotool xmodmap

colours=(red lime blue yellow)
for i in "${!colours[@]}"; do
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "color=c=${colours[$i]}:size=1280x720:rate=25" \
    -f lavfi -i "sine=frequency=$((300 + 100 * i))" -t 180 -c:v libx264 -preset veryfast -g 25 -pix_fmt yuv420p \
    -c:a aac -b:a 96k -f mpegts "$work/ch$i.ts"
done
serve_work ch0.ts
{
  echo "#EXTM3U"
  for i in "${!colours[@]}"; do printf '#EXTINF:-1 group-title="Bench",%s\nhttp://127.0.0.1:%s/ch%s.ts\n' \
    "${colours[$i]}" "$port" "$i"; done
} > "$work/channels.m3u"
sed "s|^http.*|http://127.0.0.1:$port/ch0.ts|" ../shared/corpus/big-100k.m3u > "$work/local-100k.m3u"
sed "s|^http.*|http://127.0.0.1:$port/ch2.ts|" ../shared/corpus/big-100k.m3u > "$work/web-100k.m3u"

mkdir -p "$work/fb"
start_screen -fbdir "$work/fb"
DISPLAY="$display" xmodmap -e "keycode 248 = Select"  # a remote's Select key, as its driver maps it

DISPLAY="$display" python3 - "$rounds" "$port" "$work" "$phases" << 'PY'
import mmap, os, shutil, statistics, struct, subprocess, sys, tempfile, time

rounds, port, work, phases = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4].split(",")
PALETTE = {"red": (255, 0, 0), "lime": (0, 255, 0), "blue": (0, 0, 255), "yellow": (255, 255, 0)}
ORDER = ["red", "lime", "blue", "yellow"]

class Screen:
    """Xvfb's framebuffer, an XWD file that the server keeps mapped and current."""
    def __init__(self, path):
        self.file = open(path, "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        header = struct.unpack(">25I", self.map[:100])
        header_size, ncolors = header[0], header[19]
        self.bytes_per_line, self.bits_per_pixel = header[12], header[11]
        self.pixels = header_size + ncolors * 12
        assert self.bits_per_pixel == 32

    def rgb(self, x, y):
        b, g, r, _ = self.map[self.pixels + y * self.bytes_per_line + x * 4:][:4]
        return r, g, b

    def colour(self, x, y):
        """The palette colour at (x, y), or None for anything else."""
        r, g, b = self.rgb(x, y)
        for name, (pr, pg, pb) in PALETTE.items():
            if abs(r - pr) < 60 and abs(g - pg) < 60 and abs(b - pb) < 60:
                return name
        return None

    def wait(self, condition, timeout=20.0):
        """Polls about every millisecond; gives the monotonic time the condition first held."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if condition():
                return time.monotonic()
            time.sleep(0.001)
        raise TimeoutError

screen = Screen(os.path.join(work, "fb", "Xvfb_screen0"))
CENTRE = (960, 600)   # inside both windows wherever they are placed, below kestrel's channel banner

def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)

def tap(key, hold=0.03):
    """Presses and releases a key; gives the monotonic times of the press and the release."""
    xdotool("keydown", key)
    down = time.monotonic()
    time.sleep(hold)
    xdotool("keyup", key)
    return down, time.monotonic()

def fresh_home():
    home = tempfile.mkdtemp(dir=work)
    return dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config")

def mpv(args, default_output=False):
    output = [] if default_output else ["--vo=gpu", "--gpu-sw=yes"]
    return subprocess.Popen(["mpv", "--no-config", *output, "--geometry=1280x764+0+0", "--autofit=1280x764",
                             "--really-quiet", "--loop-playlist=inf", *args],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)

def stop(process):
    process.terminate()
    process.wait()
    time.sleep(0.5)

def median(values):
    return statistics.median(values) if values else float("nan")

def focus(process):
    """Gives the keyboard to the process's window, as a user's click on its title would, and gives
    the window's top left corner."""
    window = subprocess.check_output(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(process.pid)],
                                     timeout=20).split()[-1].decode()
    subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True, timeout=20)
    geometry = dict(line.split("=") for line in
                    subprocess.check_output(["xdotool", "getwindowgeometry", "--shell", window]).decode().split())
    return int(geometry["X"]), int(geometry["Y"])

def is_black(rgb):
    return max(rgb) < 40

def zap_once(key, from_release):
    """One zap: gives the milliseconds to the next colour on screen, whether black was seen on the
    way and whether the old colour came back after something else (black, or the new colour) had
    shown. The screen is watched for 300 ms after the new colour first shows."""
    before = screen.colour(*CENTRE)
    down, up = tap(key)
    left_old = black = old_back = False
    seen = None
    end = time.monotonic() + 20
    while time.monotonic() < end:
        now = time.monotonic()
        rgb = screen.rgb(*CENTRE)
        colour = screen.colour(*CENTRE)
        if colour == before:
            old_back = old_back or left_old
        else:
            left_old = True
            black = black or (seen is None and is_black(rgb))
            if seen is None and colour is not None:
                seen = now
        if seen is not None and now - seen > 0.3:
            break
        time.sleep(0.001)
    if seen is None:
        raise TimeoutError
    return (seen - (up if from_release else down)) * 1000, black, old_back

def zaps(process, key, from_release, count):
    """Zaps `count` times from a fresh start; gives the zaps' (ms, black, old_back)."""
    results = []
    try:
        screen.wait(lambda: screen.colour(*CENTRE) is not None, timeout=30)
        focus(process)
        time.sleep(1)
        for _ in range(count):
            results.append(zap_once(key, from_release))
            time.sleep(0.4)
    finally:
        stop(process)
    return results

def zap_figures(start, key, from_release):
    """A run of `rounds` + 1 zaps, then `rounds` // 2 more starts with one zap each: the first zap
    after a start is reported apart from the later ones, and every zap counts for what was seen."""
    runs = [zaps(start(), key, from_release, rounds + 1)]
    runs += [zaps(start(), key, from_release, 1) for _ in range(max(1, rounds // 2))]
    firsts = [run[0][0] for run in runs]
    later = [ms for ms, _, _ in runs[0][1:]]
    every = [zap for run in runs for zap in run]
    return {"first": median(firsts), "later": median(later), "all": median([ms for ms, _, _ in every]),
            "black": f"{sum(1 for _, b, _ in every if b)}/{len(every)}",
            "old back": f"{sum(1 for _, _, o in every if o)}/{len(every)}"}

def phase(text):
    print(f"screen_time: {text}", file=sys.stderr, flush=True)

results = {}
env = fresh_home()
def start_once(command, env):
    """Starts `command`; gives the milliseconds from the launch to the first frame on screen."""
    began = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL)
    try:
        return (screen.wait(lambda: screen.colour(*CENTRE) is not None, timeout=60) - began) * 1000
    finally:
        stop(process)

def starts(players):
    """Starts each of `players` (label -> (command, env)) once per round, in turn, so that a slower or
    faster stretch of the machine falls on all of them alike; gives the median of each."""
    times = {label: [] for label in players}
    for i in range(rounds + 1):  # the first round warms the page cache
        for label, (command, env) in players.items():
            took = start_once(command, env)
            if i > 0:
                times[label].append(took)
    return {label: median(values) for label, values in times.items()}

# The four channels stored as the playlist in use, for the zap, the menu and the one-channel start.
subprocess.run(["build/bench/player_bench", "--store-only", os.path.join(work, "channels.m3u")], env=env, check=True,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

def zap_phase():
    phase("zapping kestrel, then mpv")
    channels = os.path.join(work, "channels.m3u")
    players = {
        "kestrel (Down released)": (lambda: subprocess.Popen(["build/host/linux/kestrel"], env=env,
                                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL),
                                    "Down", True),
        "mpv --vo=gpu --gpu-sw=yes ('>' pressed)": (lambda: mpv([channels]), "greater", False),
        "mpv default output ('>' pressed)": (lambda: mpv([channels], True), "greater", False),
        # kestrel's audio set-up: without a sound device the silent output is kept between streams
        "mpv GL, --audio-fallback-to-null ('>' pressed)": (
            lambda: mpv(["--audio-fallback-to-null=yes", channels]), "greater", False),
    }
    figures = {label: zap_figures(*player) for label, player in players.items()}
    for what in ("first", "later", "all"):
        results[f"zap: key -> next channel's first frame, {what} zaps (ms)"] = {
            label: f[what] for label, f in figures.items()}
    for what in ("black", "old back"):
        results[f"zap: zaps with {'black on the way' if what == 'black' else 'the old picture back'}"] = {
            label: f[what] for label, f in figures.items()}

def menu_phase():
    phase("opening the menu")
    # The menu over the playing channel, on the same store.
    firsts, fulls = [], []
    process = subprocess.Popen(["build/host/linux/kestrel"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        screen.wait(lambda: screen.colour(*CENTRE) is not None, timeout=30)
        left, top = focus(process)
        MENU = (left + 100, top + 400)  # in the menu's first column
        time.sleep(1)
        for _ in range(rounds):
            video = screen.rgb(*MENU)
            _, up = tap("Select")
            try:
                first = screen.wait(lambda: screen.rgb(*MENU) != video)
            except TimeoutError:
                subprocess.run(["convert", "xwd:" + os.path.join(work, "fb", "Xvfb_screen0"), "/tmp/screen_time_fail.png"])
                raise
            last, value = first, screen.rgb(*MENU)
            while time.monotonic() - last < 0.5:  # fully drawn: no change for half a second
                if screen.rgb(*MENU) != value:
                    last, value = time.monotonic(), screen.rgb(*MENU)
                time.sleep(0.001)
            firsts.append((first - up) * 1000)
            fulls.append((last - up) * 1000)
            tap("Escape")
            screen.wait(lambda: screen.rgb(*MENU) == video)
            time.sleep(0.5)
    finally:
        stop(process)
    results["menu: Select released -> menu on screen (ms)"] = {"kestrel, first change": median(firsts),
                                                               "kestrel, fully drawn": median(fulls)}

def start_phase():
    phase("starting")
    one = f"http://127.0.0.1:{port}/ch0.ts"
    mpv_gl = ["mpv", "--no-config", "--vo=gpu", "--gpu-sw=yes", "--geometry=1280x764+0+0", "--really-quiet"]
    results["start: process start -> first frame, one channel (ms)"] = starts({
        "kestrel (stored)": (["build/host/linux/kestrel"], env),
        "mpv --vo=gpu --gpu-sw=yes (the address)": (mpv_gl + [one], None),
    })
    big = fresh_home()
    subprocess.run(["build/bench/player_bench", "--store-only", os.path.join(work, "local-100k.m3u")], env=big,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    results["start: process start -> first frame, 100,000 channels (ms)"] = starts({
        "kestrel (stored)": (["build/host/linux/kestrel"], big),
        "mpv --vo=gpu --gpu-sw=yes (the .m3u)": (mpv_gl + [os.path.join(work, "local-100k.m3u")], None),
    })

def page_phase():
    phase("choosing a playlist on the page")
    # A store with one saved web playlist and none in use: the app starts on the playlists page, its
    # focus on the add button; Down reaches the playlist and Enter chooses it. Every round starts from
    # a copy of that store.
    page = fresh_home()
    subprocess.run(["build/bench/player_bench", "--page-with", f"http://127.0.0.1:{port}/web-100k.m3u"], env=page,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    chosen = []
    for i in range(rounds + 1):  # the first round warms the page cache
        home = fresh_home()
        shutil.copytree(page["XDG_DATA_HOME"], home["XDG_DATA_HOME"])
        process = subprocess.Popen(["build/host/linux/kestrel"], env=home, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        try:
            focus(process)
            time.sleep(1.5)
            tap("Down")
            time.sleep(0.5)
            _, up = tap("Return")
            seen = screen.wait(lambda: screen.colour(*CENTRE) == "blue", timeout=60)
            if i > 0:
                chosen.append((seen - up) * 1000)
        finally:
            stop(process)
    results["page: Enter on a 100,000-entry web playlist -> its first frame (ms)"] = {"kestrel": median(chosen)}

for name, run in (("zap", zap_phase), ("menu", menu_phase), ("start", start_phase), ("page", page_phase)):
    if name in phases:
        run()

for what, figures in results.items():
    print(what)
    for who, value in figures.items():
        print(f"  {who:48s} {value:8.1f}" if isinstance(value, float) else f"  {who:48s} {value:>8s}")
PY
