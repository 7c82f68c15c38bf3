#!/usr/bin/env python3
"""The game's figures beside the floors of this machine, in one run: what ./bench does.

    python3 scripts/bench.py [--build DIR] [--repetitions N] [--quick]

The build folder (default build/) must hold a Release build with rigmerge, rigmerge_bench,
rigmerge_bench_save and the floor programs (floor/). Every figure is taken N times (3), each time
next to its floor (the figure first in odd rounds, the floor first in even ones), so that a busy
machine weighs on both alike; the memory figures, which the load does not change, run side by side
at the end. One table is printed, and written as JSON to DIR/bench.json so that versions can be
compared. The window figures run on a virtual X display of their own (Xvfb).

Exit code: 0 when every figure was measured (a missed target is marked in the table, not in the
exit code), 1 when one could not be, 2 for a bad option.
"""
import argparse
import concurrent.futures
import datetime
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

NOW = "2026-03-01 12:00:00"
SEED = "7"
HEADLESS_STARTS = 10  # launches per round of the headless start and its floor
WINDOW_STARTS = 3  # launches per round of the start to the first window frame and its floor
FLAT_FRAME_EVERY = 30  # the half hour in the window shows one step in 30 (two frames a second)
FLAT_LIMIT_KIB_PER_MIN = 50.0  # "flat": under 1 MiB more over the 20 minutes from 10 to 30


class Failure(Exception):
    pass


def log(text):
    print(text, file=sys.stderr, flush=True)


class Bench:
    def __init__(self, build, quick):
        self.build = os.path.abspath(build)
        self.quick = quick
        self.tmp = None
        self.display_env = None
        self.xvfb = None
        self.game = os.path.join(self.build, "rigmerge")
        self.gbench = os.path.join(self.build, "rigmerge_bench")
        self.floor = os.path.join(self.build, "floor")
        for path in (self.game, self.gbench, os.path.join(self.build, "rigmerge_bench_save"),
                     os.path.join(self.floor, "floor_draw")):
            if not os.access(path, os.X_OK):
                raise Failure(f"{path} is missing: build the tree in Release first (./bench does)")
        self.tmp = tempfile.mkdtemp(prefix="rigmerge-bench-")
        self.save = os.path.join(self.tmp, "save")
        try:
            subprocess.run([os.path.join(self.build, "rigmerge_bench_save"), self.save, NOW], check=True)
        except subprocess.CalledProcessError:
            self.close()
            raise
        self.quit_script = os.path.join(self.tmp, "quit.script")
        with open(self.quit_script, "w") as f:
            f.write("quit\n")
        self.copies = 0

    def close(self):
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
        if self.tmp:
            shutil.rmtree(self.tmp, ignore_errors=True)

    # A fresh copy of the prepared save for every start, so that each starts from the same state.
    def fresh_save(self):
        self.copies += 1
        dest = os.path.join(self.tmp, f"data-{self.copies}")
        shutil.copytree(self.save, dest)
        return dest

    def game_args(self, data, *extra):
        return [self.game, "--data-dir", data, "--now", NOW, "--seed", SEED, *extra]

    def window_env(self, **extra):
        if self.display_env is None:
            read, write = os.pipe()
            self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                          "-nolisten", "tcp"], pass_fds=(write,),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write)
            with os.fdopen(read) as f:
                number = f.readline().strip()
            if not number:
                raise Failure("the virtual X display (Xvfb) did not start")
            env = dict(os.environ)
            env["DISPLAY"] = ":" + number
            for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER",
                         "RIGMERGE_SCRIPT_FRAME_EVERY"):
                env.pop(name, None)
            self.display_env = env
        env = dict(self.display_env)
        env.update(extra)
        return env

    # --- Google Benchmark figures --------------------------------------------------------------

    def google(self, name):
        """The benchmark's entry (the median of its own repetitions where it has them)."""
        args = [self.gbench, f"--benchmark_filter=^{name}(/|$)", "--benchmark_format=json",
                f"--benchmark_min_time={0.05 if self.quick else 0.2}"]
        run = subprocess.run(args, capture_output=True, text=True)
        if run.returncode != 0:
            raise Failure(f"{name}: rigmerge_bench exited {run.returncode}: {run.stderr.strip()[-300:]}")
        entries = json.loads(run.stdout)["benchmarks"]
        if not entries:
            raise Failure(f"{name}: no such benchmark")
        for e in entries:
            if e.get("error_occurred"):
                raise Failure(f"{name}: {e.get('error_message', 'failed')}")
        medians = [e for e in entries if e.get("aggregate_name") == "median"]
        return (medians or entries)[0]

    @staticmethod
    def real_time(entry, unit):
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
        return entry["real_time"] * scale[entry["time_unit"]] / scale[unit]

    def step_full(self):
        e = self.google("BM_StepFullGridSpread")
        return {"step_full_median": e["median_us"], "step_full_p99": e["p99_us"]}

    def step_start(self):
        return {"step_start": self.google("BM_StepFourCellStart")["median_us"]}

    def step_wheel(self):
        return {"step_wheel": self.real_time(self.google("BM_StepWithTheWheelTurning"), "us")}

    def step_gift(self):
        return {"step_gift": self.real_time(self.google("BM_StepWithTheExtraGiftWandering"), "us")}

    def hour(self):
        return {"hour": self.real_time(self.google("BM_FastForwardHourFullGrid"), "s")}

    def frame(self, key, name):
        return lambda: {key: self.real_time(self.google(name), "ms")}

    def flush(self):
        return {"flush": self.google("BM_FlushTypicalSave")["median_us"]}

    # --- floor programs ------------------------------------------------------------------------

    def floor_program(self, *args, env=None):
        run = subprocess.run([os.path.join(self.floor, args[0]), *args[1:]], capture_output=True, text=True,
                             env=env, timeout=120)
        if run.returncode != 0:
            raise Failure(f"{args[0]} exited {run.returncode}: {run.stderr.strip()[-300:]}")
        return json.loads(run.stdout.strip().splitlines()[-1])

    def floor_draw(self, mode, w, h):
        frames = "100" if self.quick else "300"
        return self.floor_program("floor_draw", mode, str(w), str(h), frames)["median"]

    def floor_flush(self):
        return self.floor_program("floor_flush", "100" if self.quick else "300")["median"]

    # --- whole processes -----------------------------------------------------------------------

    @staticmethod
    def spawn_and_wait(args, env=None):
        """Seconds from the spawn to the end of the process."""
        devnull = os.open(os.devnull, os.O_RDWR)
        actions = [(os.POSIX_SPAWN_DUP2, devnull, 0), (os.POSIX_SPAWN_DUP2, devnull, 1),
                   (os.POSIX_SPAWN_DUP2, devnull, 2)]
        start = time.perf_counter()
        pid = os.posix_spawn(args[0], args, env if env is not None else os.environ, file_actions=actions)
        _, status = os.waitpid(pid, 0)
        seconds = time.perf_counter() - start
        os.close(devnull)
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            raise Failure(f"{os.path.basename(args[0])} exited {code}")
        return seconds

    def headless_start(self):
        times = []
        for _ in range(HEADLESS_STARTS):
            data = self.fresh_save()
            args = self.game_args(data, "--headless", "--script", self.quit_script)
            times.append(self.spawn_and_wait(args) * 1000)
            shutil.rmtree(data, ignore_errors=True)
        return {"start_headless": statistics.median(times)}

    def floor_empty(self):
        return statistics.median(self.spawn_and_wait([os.path.join(self.floor, "floor_empty")]) * 1000
                                 for _ in range(HEADLESS_STARTS))

    def first_frame(self, args, env):
        """Milliseconds from the spawn to the process saying that its first frame is shown."""
        start = time.perf_counter()
        p = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        seen = None
        try:
            for line in p.stderr:
                if "first frame" in line:
                    seen = (time.perf_counter() - start) * 1000
                    break
        finally:
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
            p.stderr.read()
            code = p.wait(timeout=60)
        if seen is None:
            raise Failure(f"{os.path.basename(args[0])} showed no first frame (exit {code})")
        return seen

    def window_start(self):
        times = []
        for _ in range(WINDOW_STARTS):
            data = self.fresh_save()
            times.append(self.first_frame(self.game_args(data), self.window_env()))
            shutil.rmtree(data, ignore_errors=True)
        return {"start_window": statistics.median(times)}

    def floor_window_start(self):
        args = [os.path.join(self.floor, "floor_window"), "1"]
        return statistics.median(self.first_frame(args, self.window_env()) for _ in range(WINDOW_STARTS))

    # --- memory (side by side at the end) ------------------------------------------------------

    # The peak is the process's own (VmHWM), read while it waits for its next line: the rusage of a
    # child spawned from here would count this program's memory too, which it shares until exec.
    def played(self, args, env, waits):
        """Resident and peak memory (KiB) after each wait of a script on standard input."""
        p = subprocess.Popen(args, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        readings = []
        try:
            for wait in waits:
                p.stdin.write(f"wait {wait}\ndump -\n")
                p.stdin.flush()
                if not p.stdout.readline():
                    raise Failure(f"{os.path.basename(args[0])} ended before its wait {wait} did")
                with open(f"/proc/{p.pid}/status") as f:
                    status = dict(line.split(":", 1) for line in f.read().splitlines() if ":" in line)
                readings.append((int(status["VmRSS"].split()[0]), int(status["VmHWM"].split()[0])))
        finally:
            p.stdin.close()
            p.stdout.read()
            code = p.wait(timeout=120)
        if code != 0:
            raise Failure(f"{os.path.basename(args[0])} exited {code}")
        return readings

    def rss_window(self):
        args = self.game_args(self.fresh_save(), "--script", "-")
        return self.played(args, self.window_env(), [60])[-1][1] / 1024

    def floor_rss_window(self):
        return self.floor_program("floor_window", "3600", env=self.window_env())["peak_kb"] / 1024

    def rss_headless(self):
        args = self.game_args(self.fresh_save(), "--headless", "--script", "-")
        return self.played(args, None, [86400])[-1][1] / 1024

    def floor_rss_empty(self):
        return self.floor_program("floor_empty", "peak")["peak_kb"] / 1024

    def rss_flat(self):
        """Resident memory (KiB) in the window after 1, 10 and 30 minutes of play."""
        env = self.window_env(RIGMERGE_SCRIPT_FRAME_EVERY=str(FLAT_FRAME_EVERY))
        readings = self.played(self.game_args(self.fresh_save(), "--script", "-"), env, [60, 540, 1200])
        return [(minutes, rss) for minutes, (rss, _) in zip((1, 10, 30), readings)]


# Each figure: key, what it is, unit, the floor's key, and its target: ("max", limit) for an
# absolute limit, ("ratio", limit) for at most that many times its floor, or None.
FIGURES = [
    ("step_full_median", "Full-grid step, median", "us", None, ("max", 1.5)),
    ("step_full_p99", "Full-grid step, 99th percentile", "us", None, None),
    ("step_start", "4-cell start step, median", "us", None, None),
    ("step_wheel", "Step with the spin wheel turning", "us", None, ("max", 10.0)),
    ("step_gift", "Step with the extra gift wandering", "us", None, ("max", 10.0)),
    ("hour", "An hour fast-forwarded (full grid)", "s", None, None),
    ("frame_sw_540", "Software frame 540 x 960", "ms", "draw_sw_540", ("ratio", 2.0)),
    ("frame_sw_540_spin", "Software frame 540 x 960, spin dialog open", "ms", "draw_sw_540", ("max", 4.0)),
    ("frame_sw_1080", "Software frame 1080 x 1920", "ms", "draw_sw_1080", ("ratio", 2.0)),
    ("frame_gl_1080", "OpenGL frame 1080 x 1920", "ms", "draw_gl_1080", None),
    ("flush", "Durable flush (a merge's save)", "us", "flush", None),
    ("start_window", "Start to the first window frame (process)", "ms", "window_start", ("ratio", 1.5)),
    ("start_headless", "Headless start with quit (process)", "ms", "empty", ("max", 5.0)),
    ("rss_window", "Peak memory windowed, 60 s of play", "MiB", "window_rss", ("ratio", 3.0)),
    ("rss_headless", "Peak memory headless, a day fast-forwarded", "MiB", "empty_rss", None),
    ("rss_flat", "Memory growth windowed, 10 to 30 min of play", "KiB/min", None,
     ("max", FLAT_LIMIT_KIB_PER_MIN)),
]

FLOORS = {
    "draw_sw_540": "floor_draw software 540 960: a full-screen copy, 110 blended 64 px pictures, a pixel read",
    "draw_sw_1080": "floor_draw software 1080 1920: the same at 1080 x 1920, the pictures 128 px",
    "draw_gl_1080": "floor_draw opengl 1080 1920: the same through OpenGL into a target texture",
    "flush": "floor_flush: a bare SQLite commit (WAL, full sync) of three 80-character texts",
    "window_start": "floor_window: a bare 540 x 960 SDL2 window that clears and presents once",
    "empty": "floor_empty: an empty C++ program linked with SQLite and libsodium",
    "window_rss": "floor_window 3600: the bare window, 3600 frames",
    "empty_rss": "floor_empty: an empty C++ program linked with SQLite and libsodium",
}


def measure(b, rounds):
    values = {key: [] for key, *_ in FIGURES}
    floors = {key: [] for key in FLOORS}
    notes = {}
    errors = []

    def take(what, probe, into=None):
        start = time.time()
        try:
            got = probe()
            log(f"  {what} ({time.time() - start:.1f} s)")
            if into is None:
                for k, v in got.items():
                    values[k].append(v)
            else:
                floors[into].append(got)
        except (Failure, subprocess.SubprocessError, OSError, ValueError, KeyError) as e:
            errors.append(f"{what}: {e}")
            log(f"  failed: {what}: {e}")

    # (what, the figure's probe, the floor's key, the floor's probe): the figure and its floor
    # one after the other.
    pairs = [
        ("full-grid step", b.step_full, None, None),
        ("4-cell start step", b.step_start, None, None),
        ("step with the wheel turning", b.step_wheel, None, None),
        ("step with the extra gift", b.step_gift, None, None),
        ("an hour fast-forwarded", b.hour, None, None),
        ("software frame 540 x 960", b.frame("frame_sw_540", "BM_DrawSoftware540x960"),
         "draw_sw_540", lambda: b.floor_draw("software", 540, 960)),
        ("software frame 540 x 960 with the spin dialog",
         b.frame("frame_sw_540_spin", "BM_DrawSoftware540x960SpinWheel"), None, None),
        ("software frame 1080 x 1920", b.frame("frame_sw_1080", "BM_DrawSoftware1080x1920"),
         "draw_sw_1080", lambda: b.floor_draw("software", 1080, 1920)),
        ("OpenGL frame 1080 x 1920", b.frame("frame_gl_1080", "BM_DrawOpenGL1080x1920"),
         "draw_gl_1080", lambda: b.floor_draw("opengl", 1080, 1920)),
        ("durable flush", b.flush, "flush", b.floor_flush),
        ("start to the first window frame", b.window_start, "window_start", b.floor_window_start),
        ("headless start", b.headless_start, "empty", b.floor_empty),
    ]
    began = time.time()
    for r in range(rounds):
        log(f"round {r + 1} of {rounds} ({time.time() - began:.0f} s)")
        for what, probe, floor_key, floor_probe in pairs:
            steps = [(what, probe, None)]
            if floor_key:
                steps.append((f"{what}: floor", floor_probe, floor_key))
            if r % 2 == 1:
                steps.reverse()
            for step in steps:
                take(*step)

    log(f"memory: a minute windowed, a day headless, half an hour windowed ({time.time() - began:.0f} s)")
    # The longest first: the half hour and the minutes in the window, then the days.
    jobs = [("flat", b.rss_flat)] + [("rss_window", b.rss_window)] * rounds
    jobs += [("rss_headless", b.rss_headless)] * rounds
    jobs += [("window_rss", b.floor_rss_window), ("empty_rss", b.floor_rss_empty)] * rounds
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        futures = [(key, pool.submit(job)) for key, job in jobs]
        for key, future in futures:
            try:
                got = future.result()
            except (Failure, subprocess.SubprocessError, OSError, ValueError, KeyError) as e:
                errors.append(f"memory {key}: {e}")
                log(f"  failed: memory {key}: {e}")
                continue
            if key == "flat":
                (m1, r1), (m10, r10), (m30, r30) = got
                values["rss_flat"].append((r30 - r10) / (m30 - m10))
                notes["rss_flat"] = (f"resident {r1 / 1024:.1f} / {r10 / 1024:.1f} / {r30 / 1024:.1f} MiB "
                                     f"at 1 / 10 / 30 min; {(r10 - r1) / (m10 - m1):.0f} KiB/min from 1 to "
                                     f"10; one run, one frame in {FLAT_FRAME_EVERY} steps shown")
            elif key in floors:
                floors[key].append(got)
            else:
                values[key].append(got)
    return values, floors, notes, errors


def summarise(values, floors, notes):
    rows = []
    for key, title, unit, floor_key, target in FIGURES:
        v = values[key]
        row = {"key": key, "figure": title, "unit": unit, "values": v,
               "median": statistics.median(v) if v else None, "min": min(v) if v else None,
               "max": max(v) if v else None, "floor": None, "ratio": None, "target": None, "result": None}
        if floor_key:
            f = floors[floor_key]
            row["floor"] = {"what": FLOORS[floor_key], "values": f,
                            "median": statistics.median(f) if f else None}
            if f and v and row["floor"]["median"] > 0:
                row["ratio"] = row["median"] / row["floor"]["median"]
        if target:
            kind, limit = target
            row["target"] = {"kind": kind, "limit": limit,
                             "text": f"< {limit:g} {unit}" if kind == "max" else f"<= {limit:g} x floor"}
            measured = row["median"] if kind == "max" else row["ratio"]
            if measured is None:
                row["result"] = "n/a"
            else:
                met = measured <= limit if kind == "ratio" else measured < limit
                row["result"] = "ok" if met else "MISS"
        if key in notes:
            row["note"] = notes[key]
        rows.append(row)
    return rows


def fmt(x):
    if x is None:
        return "n/a"
    if abs(x) >= 100:
        return f"{x:.0f}"
    if abs(x) >= 10:
        return f"{x:.1f}"
    return f"{x:.3g}" if abs(x) >= 0.01 else f"{x:.2g}"


def print_table(rows, rounds):
    head = ["figure", "unit", "median", "min", "max", "floor", "ratio", "target", ""]
    lines = []
    for r in rows:
        floor = "none" if r["floor"] is None else fmt(r["floor"]["median"])
        ratio = "" if r["floor"] is None else (fmt(r["ratio"]) + " x" if r["ratio"] is not None else "n/a")
        target = r["target"]["text"] if r["target"] else "-"
        lines.append([r["figure"], r["unit"], fmt(r["median"]), fmt(r["min"]), fmt(r["max"]), floor, ratio,
                      target, r["result"] or ""])
    widths = [max(len(str(c[i])) for c in [head] + lines) for i in range(len(head))]
    out = []
    for i, cells in enumerate([head] + lines):
        text = "  ".join(str(c).ljust(w) if j in (0, 1, 7, 8) else str(c).rjust(w)
                         for j, (c, w) in enumerate(zip(cells, widths)))
        out.append(text.rstrip())
        if i == 0:
            out.append("-" * len(out[0]))
    print(f"\nrigmerge ./bench: {rounds} rounds; median, min and max of the rounds; "
          "ratio = median / floor's median")
    print("\n".join(out))
    print("\nfloors:")
    seen = set()
    for r in rows:
        if r["floor"] and r["floor"]["what"] not in seen:
            seen.add(r["floor"]["what"])
            print(f"  {r['floor']['what']}")
    for r in rows:
        if r.get("note"):
            print(f"\n{r['figure']}: {r['note']}")
    misses = [r["figure"] for r in rows if r["result"] == "MISS"]
    met = [r for r in rows if r["result"] == "ok"]
    targets = [r for r in rows if r["target"]]
    print(f"\ntargets: {len(met)} of {len(targets)} met" + (f"; MISSED: {'; '.join(misses)}" if misses else ""))


def main():
    ap = argparse.ArgumentParser(description="The game's figures beside the floors of this machine.")
    ap.add_argument("--build", default="build", help="the Release build folder (default build)")
    ap.add_argument("--repetitions", type=int, default=3, help="rounds of every figure (default 3)")
    ap.add_argument("--quick", action="store_true", help="shorter benchmark times, for trying the script")
    a = ap.parse_args()
    if a.repetitions < 1:
        ap.error("--repetitions must be at least 1")
    load = os.getloadavg()
    started = time.time()
    try:
        b = Bench(a.build, a.quick)
    except (Failure, subprocess.CalledProcessError) as e:
        log(f"bench: {e}")
        return 1
    try:
        values, floors, notes, errors = measure(b, a.repetitions)
    finally:
        b.close()
    rows = summarise(values, floors, notes)
    print_table(rows, a.repetitions)
    commit = subprocess.run(["git", "rev-parse", "HEAD"], capture_output=True, text=True).stdout.strip()
    status = subprocess.run(["git", "status", "--porcelain"], capture_output=True, text=True)
    dirty = status.returncode == 0 and status.stdout.strip() != ""
    report = {
        "when": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
        "commit": commit, "uncommitted_changes": dirty,
        "machine": {"cores": os.cpu_count(), "load_average_at_start": load},
        "rounds": a.repetitions, "seconds": round(time.time() - started, 1),
        "figures": rows, "errors": errors,
    }
    out = os.path.join(b.build, "bench.json")
    with open(out, "w") as f:
        json.dump(report, f, indent=1)
    print(f"\nwritten: {out} ({report['seconds']:.0f} s)")
    if errors:
        print("\nnot measured:\n  " + "\n  ".join(errors))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
