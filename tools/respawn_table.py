#!/usr/bin/env python3
"""Races every track (or those named) headless with the autopilot over many seeds and tabulates,
per track and championship, the share of races in which the player's car ("Autopilot") was put
back on the track at least once and the opponents' respawns per car per race.

    tools/respawn_table.py [--bin build/dirtline] [--tracks England,Italy] [--championships rookie,pro]
                           [--seeds 1-20] [--jobs 6] [--seeds-listed]

Each race gets a fresh save folder. Rows over 10 % of races for the player or 0.1 respawns per car
for the opponents are marked; --seeds-listed adds the seeds whose player's car respawned.
"""
import argparse
import json
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

TRACKS = "Canada,Australia,France,England,Brazil,Portugal,Japan,Spain,Croatia,USA,Italy"


def race(binary, track, championship, seed):
    folder = tempfile.mkdtemp(prefix="respawn-table-")
    try:
        out = subprocess.run([binary, "--headless", "--data-dir", folder, "--seed", str(seed), "--autoplay-race", track,
                              "--championship", championship, "--json"], capture_output=True, text=True, timeout=300)
        lines = [line for line in out.stdout.splitlines() if line.startswith("{")]
        return json.loads(lines[-1]) if lines else None
    except (subprocess.TimeoutExpired, json.JSONDecodeError):
        return None
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", default="build/dirtline")
    ap.add_argument("--tracks", default=TRACKS)
    ap.add_argument("--championships", default="rookie,amateur,pro")
    ap.add_argument("--seeds", default="1-20", help="first-last")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--seeds-listed", action="store_true")
    a = ap.parse_args()
    first, last = map(int, a.seeds.split("-"))
    runs = [(t, c, s) for t in a.tracks.split(",") for c in a.championships.split(",") for s in range(first, last + 1)]
    with ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(lambda r: race(a.bin, *r), runs))

    rows = {}
    for (track, championship, seed), result in zip(runs, results):
        row = rows.setdefault((track, championship), {"races": 0, "player": [], "opponent": 0, "cars": 0, "failed": 0})
        if result is None:
            row["failed"] += 1
            continue
        row["races"] += 1
        for car in result["cars"]:
            if car["name"] == "Autopilot":
                if car["respawns"] > 0:
                    row["player"].append(seed)
            else:
                row["opponent"] += car["respawns"]
                row["cars"] += 1

    print(f"{'track':10} {'championship':12} {'races':>5} {'player':>7} {'opponents':>9} {'failed':>6}")
    bad = False
    for (track, championship), row in rows.items():
        player = 100.0 * len(row["player"]) / row["races"] if row["races"] else 0.0
        opponents = row["opponent"] / row["cars"] if row["cars"] else 0.0
        mark = player > 10 or opponents > 0.1 or row["failed"] > 0
        bad = bad or mark
        seeds = f"  seeds {row['player']}" if a.seeds_listed and row["player"] else ""
        print(f"{track:10} {championship:12} {row['races']:5} {player:6.1f}% {opponents:9.3f} {row['failed']:6}"
              f"{'  <--' if mark else ''}{seeds}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
