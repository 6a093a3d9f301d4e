"""Reads the JSON runs bench/compare_old.sh wrote and prints its table."""
import glob
import json
import os
import statistics
import sys

out = sys.argv[1]
runs = {}  # (tree, kind, size, threads) -> {benchmark: [medians]}
counters = {}  # (tree, kind, size, threads, benchmark) -> last counters
for path in sorted(glob.glob(os.path.join(out, "*.json"))):
    tree, kind, size, threads, _ = os.path.basename(path)[:-5].split("-")
    try:
        data = json.load(open(path))
    except ValueError:
        continue
    for b in data.get("benchmarks", []):
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"].split("/")[0].replace("BM_", "")
        # One thread: what the frame costs in CPU; more: the wall time.
        ms = b["cpu_time"] if threads == "0" else b["real_time"]
        runs.setdefault((tree, kind, size, threads), {}).setdefault(name, []).append(ms)
        counters[(tree, kind, size, threads, name)] = b

names = {"DrawFrameMap": "Map view", "CrowdedFrame": "crowded frame", "DrawFrameOverview": "Overview",
         "DrawFrameMonster": "Monster view"}
sizes = sorted({k[2] for k in runs}, key=lambda s: int(s.split("x")[0]))
threads = sorted({k[3] for k in runs})


def med(tree, kind, size, thr, name):
    v = runs.get((tree, kind, size, thr), {}).get(name)
    return statistics.median(v) if v else None


def count(tree, kind, size, thr, name, key):
    b = counters.get((tree, kind, size, thr, name))
    if b is None and kind == "nolod":
        b = next((v for (t, kd, s, _, n), v in counters.items() if (t, kd, s, n) == (tree, kind, size, name)), None)
    return b.get(key) if b else None


def fmt(x, digits=2):
    return "-" if x is None else f"{x:.{digits}f}"


def k(x):
    return "-" if x is None else f"{x / 1000:.1f}k"


print("| what | size | threads | old ms | new ms | new/old | new, city not stored, ms | triangles old / new | under 1 px old / new | draws old / new |")
print("|---|---|---|---|---|---|---|---|---|---|")
rows = [(n, "frame", names[n]) for n in ("DrawFrameMap", "CrowdedFrame", "DrawFrameOverview", "DrawFrameMonster")]
rows.append(("CrowdedFrame", "discard", "crowded submission"))
for name, kind, label in rows:
    for size in sizes:
        for thr in threads:
            o, n = med("old", kind, size, thr, name), med("new", kind, size, thr, name)
            ratio = f"{n / o:.2f}x" if o and n else "-"
            b = med("new", "nostore" if kind == "frame" else "nostorediscard", size, thr, name)
            before = f"{fmt(b)} ({b / o:.2f}x)" if o and b else "-"
            tris = f"{k(count('old', kind, size, thr, name, 'triangles'))} / {k(count('new', kind, size, thr, name, 'tris'))}"
            under = f"{k(count('new', 'nolod', size, thr, name, 'under1px'))} / {k(count('new', kind, size, thr, name, 'under1px'))}"
            draws = f"{fmt(count('old', kind, size, thr, name, 'draws'), 0)} / {fmt(count('new', kind, size, thr, name, 'draws'), 0)}"
            print(f"| {label} | {size} | {thr} | {fmt(o)} | {fmt(n)} | {ratio} | {before} | {tris} | {under} | {draws} |")
print()
print("| floor of the frame's own fragments | size | threads | floor ms | frame new ms | frame / floor | screens of fragments |")
print("|---|---|---|---|---|---|---|")
for floor, frame, label in (("CrowdedFloor", "CrowdedFrame", "crowded frame"), ("MapFloor", "DrawFrameMap", "Map view")):
    for size in sizes:
        for thr in threads:
            f, c = med("new", "floor", size, thr, floor), med("new", "frame", size, thr, frame)
            ratio = f"{c / f:.2f}x" if f and c else "-"
            print(f"| {label} | {size} | {thr} | {fmt(f)} | {fmt(c)} | {ratio} | {fmt(count('new', 'floor', size, thr, floor, 'screens'))} |")
print()
print("rounds per figure:", {f"{k[0]}-{k[1]}-{k[2]}-{k[3]}": len(next(iter(v.values()))) for k, v in sorted(runs.items())})
