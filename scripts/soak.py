"""Soak: plays every scene with random input through the console for a
while: taps, drags, clicks on the visible buttons, key presses, slider moves,
drawn frames, and the scene changes the game's own buttons make. Fails on a
crash, on an answer later than 10 s (a hang), or on memory growth past a bound
once the warm-up is over: one visit to every scene, each with a drawn frame,
and at least the first minute (or a third of a shorter run). Memory a first
visit or the first drawn frame needs once is not growth.
Usage: soak.py SECONDS [--seed S] [--growth-mib M]
(SOAK_REPORT_SECONDS sets how often a long run prints its memory, default 300.)"""
import argparse
import os
import random
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keycube_console import ROOT, Gone, Hang, Keycube  # noqa: E402

# Every scene the game can load by name: each description at the top of
# scenes/ (the folders below hold their parts). Scenes that land later are
# soaked without touching this file.
SCENES = sorted(n[:-5] for n in os.listdir(os.path.join(ROOT, "scenes")) if n.endswith(".json"))
KEYS = ["W", "A", "S", "D", "Q", "E", "Space", "Return", "Escape", "Left", "Right", "Up", "Down", "M"]
VISIT_SECONDS = 10  # each scene in turn; shorter when the run could not see them all twice
REPORT_SECONDS = int(os.environ.get("SOAK_REPORT_SECONDS", "300"))


class Soak:
    def __init__(self, seconds, seed, growth_mib, binary):
        self.rng = random.Random(seed)
        self.seconds = seconds
        self.visit_seconds = min(VISIT_SECONDS, seconds / (2 * len(SCENES)))
        self.growth_kib = growth_mib * 1024
        self.data = tempfile.mkdtemp(prefix="keycube-soak-")
        self.picture = os.path.join(self.data, "soak-frame.png")
        self.kc = Keycube(self.data, seed=seed, binary=binary)
        self.recent = []
        self.counts = {}
        self.scene = None
        self.buttons, self.sliders = [], []

    def ask(self, line):
        self.recent = (self.recent + [line])[-30:]
        verb = line.split()[0]
        self.counts[verb] = self.counts.get(verb, 0) + 1
        a = self.kc.ask(line, timeout=10.0)
        if verb == "click" and a.get("ok"):
            self.counts["pressed"] = self.counts.get("pressed", 0) + 1
        if a.get("scene") and a["scene"] != self.scene:
            if verb != "load":
                self.counts["scene changes by the game"] = self.counts.get("scene changes by the game", 0) + 1
            self.enter(a["scene"])
        return a

    def commands(self):
        return sum(v for k, v in self.counts.items() if k not in ("pressed", "scene changes by the game"))

    def enter(self, scene):
        """A new scene: find its buttons and sliders once."""
        self.scene = scene
        self.buttons, self.sliders = [], []
        paths = self.kc.ask("objects", timeout=10.0).get("paths", [])
        for p in paths:
            q = f'"{p}"' if " " in p else p
            if self.kc.ask(f"get {q}:UIButton.interactable", timeout=10.0).get("ok"):
                self.buttons.append(q)
            elif self.kc.ask(f"get {q}:UISlider.interactable", timeout=10.0).get("ok"):
                self.sliders.append(q)

    def one_action(self):
        r = self.rng
        roll = r.random()
        if roll < 0.25:
            self.ask(f"tap {r.uniform(0, 1080):.0f} {r.uniform(0, 1920):.0f}")
        elif roll < 0.45:
            self.ask(f"drag {r.uniform(0, 1080):.0f} {r.uniform(0, 1920):.0f} "
                     f"{r.uniform(0, 1080):.0f} {r.uniform(0, 1920):.0f} {r.randint(1, 20)}")
        elif roll < 0.65 and self.buttons:
            self.ask(f"click {r.choice(self.buttons)}")  # hidden or covered ones answer ok:false
            self.ask(f"step {r.randint(1, 30)}")
        elif roll < 0.72 and self.sliders:
            self.ask(f"slider {r.choice(self.sliders)} {r.uniform(-0.2, 1.2):.3f}")
        elif roll < 0.74:
            self.ask(f"screenshot {self.picture}")  # a drawn frame, as a window would draw it
        elif roll < 0.85:
            k = r.choice(KEYS)
            self.ask(f"key {k} down")
            self.ask(f"step {r.randint(1, 20)}")
            self.ask(f"key {k} up")
        else:
            self.ask(f"step {r.randint(1, 60)}")

    def run(self):
        start = time.monotonic()
        warm_up = min(60.0, self.seconds / 3.0)
        baseline = None
        peak = 0
        visit = -1
        next_report = REPORT_SECONDS
        while time.monotonic() - start < self.seconds:
            elapsed = time.monotonic() - start
            if elapsed >= (visit + 1) * self.visit_seconds:  # in turn, none skipped on a slow machine
                visit += 1
                self.ask(f"load {SCENES[visit % len(SCENES)]}")
                self.enter(SCENES[visit % len(SCENES)])
                if visit < len(SCENES):
                    self.ask(f"screenshot {self.picture}")
            self.one_action()
            rss = self.kc.rss_kib() or 0
            peak = max(peak, rss)
            if elapsed >= next_report:  # a line now and then, so a long run shows its memory over time
                next_report += REPORT_SECONDS
                print(f"  {elapsed:.0f} s: {self.commands()} commands, resident {rss // 1024} MiB, "
                      f"peak {peak // 1024} MiB", flush=True)
            if elapsed >= warm_up and visit >= len(SCENES):
                if baseline is None:
                    baseline = peak  # the largest the warm-up needed, every scene visited
                elif rss > baseline + self.growth_kib:
                    raise MemoryError(f"resident memory {rss // 1024} MiB, {(rss - baseline) // 1024} MiB "
                                      f"over the warm-up's {baseline // 1024} MiB")
        self.ask("time")
        code = self.kc.quit()
        if code != 0:
            raise Gone(f"exit status {code} at quit")
        return baseline, peak


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("seconds", type=float)
    ap.add_argument("--seed", type=int, default=int(time.time()))
    ap.add_argument("--growth-mib", type=int, default=128, help="allowed growth over the warm-up's peak")
    ap.add_argument("--binary")
    a = ap.parse_args()
    s = Soak(a.seconds, a.seed, a.growth_mib, a.binary)
    print(f"soak: {a.seconds:.0f} s over scenes {', '.join(SCENES)}, seed {a.seed}")
    try:
        baseline, peak = s.run()
    except (Gone, Hang, MemoryError) as e:
        kind = {Gone: "crash", Hang: "hang (no answer within 10 s)", MemoryError: "memory growth"}[type(e)]
        print(f"soak FAILED: {kind}: {e}")
        print("last commands:\n  " + "\n  ".join(s.recent))
        s.kc.kill()
        return 1
    total = s.commands()
    print(f"soak: {total} commands ({', '.join(f'{k} {v}' for k, v in sorted(s.counts.items()))}); "
          f"memory after warm-up {(baseline or 0) // 1024} MiB, peak {peak // 1024} MiB; no crash, no hang")
    return 0


if __name__ == "__main__":
    sys.exit(main())
