#!/usr/bin/env python3
"""Prints the goals table from a Google Benchmark JSON file.

Each figure is the best (lowest) of the repetitions, except the longest
preference commit, which is the worst seen. Ratios divide figures measured
in the same run, so machine load largely cancels out."""
import json
import sys

def load(path):
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"]).split("/iterations:")[0].split("/repeats:")[0]
        for suffix in ("/real_time", "/process_time", "/manual_time"):
            name = name.replace(suffix, "")
        runs.setdefault(name, []).append(b)
    return runs

UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

def best_ms(runs, name):
    rs = runs.get(name)
    if not rs:
        return None
    return min(r["real_time"] * UNIT[r["time_unit"]] for r in rs)

def worst_counter(runs, name, counter):
    rs = runs.get(name)
    if not rs:
        return None
    return max(r[counter] for r in rs if counter in r)

def main():
    runs = load(sys.argv[1])
    rows = []
    def absolute(label, name, goal):
        v = best_ms(runs, name)
        rows.append((label, v, None, None if v is None else v / goal, f"<= {goal:g} ms", v is not None and v <= goal))
    def ratio(label, name, ref_name, goal):
        v, r = best_ms(runs, name), best_ms(runs, ref_name)
        q = None if v is None or not r else v / r
        rows.append((label, v, r, q, f"<= {goal:g}x", q is not None and q <= goal))
    # Drawn frames: the goal is in milliseconds; the reference column is an
    # empty scene's drawn frame in the same run, so the ratio shows how much
    # of a figure is the machine's load.
    def drawn(label, name, goal):
        v, r = best_ms(runs, name), best_ms(runs, "BM_EmptyDrawnFrame540x960")
        q = None if v is None or not r else v / r
        rows.append((label, v, r, q, f"<= {goal:g} ms", v is not None and v <= goal))
    drawn('drawn frame, scene "1" swarm, 540x960', "BM_LevelSwarmDrawnFrame540x960", 12)
    drawn('drawn frame, scene "0", 540x960', "BM_SceneDrawnFrame540x960/hub_0", 8)
    drawn('drawn frame, scene "2", 540x960', "BM_SceneDrawnFrame540x960/painter_2", 8)
    drawn('drawn frame, scene "bugss", 540x960', "BM_SceneDrawnFrame540x960/bugs_bugss", 8)
    ratio("per-stroke face save (scene's face) vs libpng", "BM_FaceAutosave/0", "BM_FaceLibpngDefaultEncode/0", 0.5)
    v, r = best_ms(runs, "BM_LoadLevelSceneFirst"), best_ms(runs, "BM_LoadLevelSceneWarm")
    rows.append(('first load of scene "1" (reference: warm reload)', v, r, None if v is None or not r else v / r,
                 "<= 10 ms", v is not None and v <= 10))
    ratio("headless swarm frame vs bare Bullet", "BM_LevelSwarmFrame", "BM_SwarmFrameBareBullet", 1.3)
    v = worst_counter(runs, "BM_PrefsFrameCommit", "longest_ms")
    rows.append(("longest frame commit of preferences (not preempted)", v, None, None, "<= 1 ms", v is not None and v <= 1))

    def f(x, digits=3):
        return "-" if x is None else f"{x:.{digits}g}"
    header = ("figure", "ours (ms)", "reference (ms)", "ratio", "goal", "met")
    table = [header] + [(a, f(b), f(c), f(d), e, "yes" if ok else "NO") for a, b, c, d, e, ok in rows]
    widths = [max(len(r[i]) for r in table) for i in range(len(header))]
    for i, r in enumerate(table):
        print(" | ".join(c.ljust(w) for c, w in zip(r, widths)))
        if i == 0:
            print("-+-".join("-" * w for w in widths))

if __name__ == "__main__":
    main()
