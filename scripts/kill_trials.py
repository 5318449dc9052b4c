"""Kill trials: keycube is killed (SIGKILL) at a random moment while it
paints strokes or while the level stores a won key; then the data folder is
checked: the preference store passes `pragma integrity_check`, every picture
in it decodes, no temporary is left after the next start, and the next start
plays. Usage: kill_trials.py N [--seed S] [--keep]"""
import argparse
import os
import random
import shutil
import sqlite3
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keycube_console import Gone, Hang, Keycube  # noqa: E402

NOT_PICTURES = ("prefs.sqlite", "settings.json")
CHECKED = {"stores": 0, "pictures": 0, "won keys": 0}


def paint(kc, rng, stop):
    """Strokes across the painter's key, one after another, until killed."""
    kc.ok("load 2")
    kc.ok("step 3")
    while not stop.is_set():
        x0, y0 = rng.uniform(380, 700), rng.uniform(860, 1060)
        x1, y1 = rng.uniform(380, 700), rng.uniform(860, 1060)
        kc.ask(f"drag {x0:.0f} {y0:.0f} {x1:.0f} {y1:.0f} {rng.randint(2, 8)}")
        kc.ask(f"step {rng.randint(0, 3)}")


def step_until(kc, query, want, limit=1200):
    for _ in range(limit // 10):
        if kc.ask(query).get("value") == want:
            return True
        kc.ask("step 10")
    return False


def wait_active(kc, path, frames=1200):
    for _ in range(frames // 10):
        if kc.ask(f"find {path}").get("active"):
            return True
        kc.ask("step 10")
    return False


def play_level(kc, rng, stop):
    """Wins the level, chooses a key on screen with two taps (the level
    stores it and opens the painter), paints a stroke; again and again."""
    while not stop.is_set():
        kc.ok("load 1")
        if not step_until(kc, "get Touch_Ctrl.can_wait_first_touch", True):
            raise RuntimeError("the level never waited for its first touch")
        kc.ok("call Touch_Ctrl.Start_Btn")
        if not wait_active(kc, "/Canvas/Start_Judge_Btn"):
            raise RuntimeError("judging never opened")
        kc.ok("call Touch_Ctrl.Start_Judge_Game")
        kc.ok("step 2")
        kc.ok("call Touch_Ctrl.Download_Ads_so_is_directly_be_end")  # the win, at once
        if not wait_active(kc, "/Canvas/Guide_Text"):
            raise RuntimeError("the key choice never opened")
        kc.ok("step 180")
        cam = kc.ok("get Touch_Ctrl.UI_cam")["value"]
        keys = [p for p in kc.ok("objects /keyboard")["paths"] if p.rsplit("/", 1)[-1].isdigit()]
        rng.shuffle(keys)
        for path in keys:
            at = kc.ask(f"screenpos {path} {cam}")
            if at.get("visible") and 60 < at["x"] < 1020 and 500 < at["y"] < 1420:
                kc.ok(f"tap {at['x']:.1f} {at['y']:.1f}")  # lifts it
                kc.ok("step 2")
                kc.ok(f"tap {at['x']:.1f} {at['y']:.1f}")  # stores it; the painter opens
                break
        kc.ask(f"step {rng.randint(20, 60)}")
        kc.ask(f"drag 470 960 620 1010 {rng.randint(2, 6)}")
        kc.ask(f"step {rng.randint(0, 5)}")


def check_folder(data, binary):
    problems = []
    db = os.path.join(data, "prefs.sqlite")
    if os.path.exists(db):
        try:
            con = sqlite3.connect(db)
            verdict = con.execute("pragma integrity_check").fetchone()[0]
            con.close()
            if verdict != "ok":
                problems.append(f"integrity_check: {verdict}")
            CHECKED["stores"] += 1
        except sqlite3.Error as e:
            problems.append(f"store unreadable: {e}")
    kc = Keycube(data, binary=binary)
    try:
        kc.ok("time", timeout=30)
        left = [n for n in os.listdir(data) if n.endswith(".tmp")]
        if left:
            problems.append(f"temporaries left after the next start: {left}")
        if any(n.startswith("prefs.sqlite.damaged-") for n in os.listdir(data)):
            problems.append("the next start found the store damaged")
        for name in sorted(os.listdir(data)):
            if name.startswith(NOT_PICTURES) or name.endswith(".tmp") or not os.path.isfile(os.path.join(data, name)):
                continue
            a = kc.ask(f"file png {name}")
            if not a.get("ok"):
                problems.append(f"{name} does not decode: {a.get('error')}")
            CHECKED["pictures"] += 1
        if kc.ask("pref get already_collected_key_num").get("int", 0) > 0:
            CHECKED["won keys"] += 1
        for scene in ("0", "1", "2"):
            kc.ok(f"load {scene}")
            kc.ok("step 30")
        if kc.quit() != 0:
            problems.append("the next start did not end cleanly")
    except (Gone, Hang, RuntimeError) as e:
        problems.append(f"the next start does not play: {type(e).__name__} {e}")
        kc.kill()
    return problems


def trial(i, seed, binary, keep):
    rng = random.Random(seed * 1000003 + i)
    kind = "paint" if i % 2 == 0 else "level"
    data = tempfile.mkdtemp(prefix=f"keycube-kill-{i}-")
    kc = Keycube(data, seed=rng.randint(1, 1 << 30), binary=binary)
    stop = threading.Event()
    failure = []

    def drive():
        try:
            (paint if kind == "paint" else play_level)(kc, rng, stop)
        except (Gone, Hang):
            pass  # killed under us: expected
        except Exception as e:  # noqa: BLE001 - reported with the trial
            if not stop.is_set():
                failure.append(f"driving failed before the kill: {e}")

    t = threading.Thread(target=drive, daemon=True)
    t.start()
    time.sleep(rng.uniform(0.3, 3.0))
    alive = kc.proc.poll() is None
    stop.set()
    kc.kill()
    t.join(timeout=15)
    if not alive:
        failure.append(f"keycube ended by itself before the kill (exit {kc.proc.returncode})")
    problems = failure + check_folder(data, binary)
    if problems and keep:
        print(f"  kept {data}")
    else:
        shutil.rmtree(data, ignore_errors=True)
    return kind, problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("n", type=int)
    ap.add_argument("--seed", type=int, default=int(time.time()))
    ap.add_argument("--binary")
    ap.add_argument("--keep", action="store_true", help="keep the data folder of a failed trial")
    a = ap.parse_args()
    print(f"kill trials: {a.n}, seed {a.seed}")
    failed = 0
    for i in range(a.n):
        kind, problems = trial(i, a.seed, a.binary, a.keep)
        if problems:
            failed += 1
            print(f"trial {i} ({kind}) FAILED:")
            for p in problems:
                print(f"  {p}")
        elif (i + 1) % 10 == 0:
            print(f"  {i + 1} trials done, {failed} failed")
        sys.stdout.flush()
    print(f"kill trials: {a.n} run, {failed} failed (checked after the kills: {CHECKED['stores']} stores, "
          f"{CHECKED['pictures']} pictures, {CHECKED['won keys']} folders holding a won key)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
