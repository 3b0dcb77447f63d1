#!/usr/bin/env python3
"""The balance report: races the game's two test drivers headless over a set of seeds and prints
one markdown report of how winnable the career is.

    tools/balance_check.py                  # the full report (about 3 minutes on 15 cores)
    tools/balance_check.py --seeds 6        # a quicker, rougher one
    tools/balance_check.py --out docs/balance.md

It runs build/dirtline in parallel, one race (or one career) a process, each in a fresh data
folder, and reads the JSON line --autoplay-race ends with and the lines --autoplay prints. A
progress line goes to stderr. Every target the report checks is listed at its end with PASS or
FAIL, and the exit code is 1 when one fails.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARKER = "<!-- Everything below is written by tools/balance_check.py --out. -->"
CHAMPIONSHIPS = ["rookie", "amateur", "pro"]
CATEGORIES = ["engine", "grip", "boost", "handling", "offroad", "suspension"]
DRIVERS = {"autopilot": ["--driver", "autopilot"], "human": ["--driver", "human", "--driver-skill", "average"]}
# About what a career has bought when it starts each championship (the career runs print their
# purchases; these are rounded from them).
CAREER_UPGRADES = {"rookie": "none",
                   "amateur": "engine=3,grip=2,boost=2,handling=2,offroad=2,suspension=2",
                   "pro": "engine=7,grip=5,boost=5,handling=5,offroad=5,suspension=5"}


def championship_tracks():
    """The seven tracks of each championship, from the game's own table."""
    text = open(os.path.join(ROOT, "data", "championships.json")).read()
    text = re.sub(r"^\s*//.*$", "", text, flags=re.M)
    table = json.loads(text)
    keys = {"Rookie": "rookie", "Amateur": "amateur", "Professional": "pro"}
    return {keys[c["name"]]: c["tracks"] for c in table["championships"]}


class Runner:
    def __init__(self, game, jobs):
        self.game = game
        self.jobs = jobs
        self.done = 0
        self.total = 0

    def _one(self, args):
        folder = tempfile.mkdtemp(prefix="balance-")
        try:
            out = subprocess.run([self.game, "--headless", "--data-dir", folder] + args, capture_output=True,
                                 text=True, timeout=1800)
            return out.stdout, out.returncode
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def run(self, jobs, label):
        """jobs: list of (key, args); returns {key: (stdout, exit code)} with a progress line."""
        self.total = len(jobs)
        self.done = 0
        results = {}
        with concurrent.futures.ThreadPoolExecutor(self.jobs) as pool:
            futures = {pool.submit(self._one, args): key for key, args in jobs}
            for future in concurrent.futures.as_completed(futures):
                results[futures[future]] = future.result()
                self.done += 1
                sys.stderr.write(f"\r{label}: {self.done}/{self.total}   ")
                sys.stderr.flush()
        sys.stderr.write("\n")
        return results


def race_args(track, championship, seed, driver, difficulty, upgrades):
    return (["--seed", str(seed), "--autoplay-race", track, "--championship", championship, "--json",
             "--difficulty", difficulty, "--upgrades", upgrades] + DRIVERS[driver])


def parse_race(stdout):
    for line in reversed(stdout.splitlines()):
        if line.startswith("{"):
            race = json.loads(line)
            if "error" in race:
                return None
            return race
    return None


def summary(race):
    """The figures of one race the report adds up."""
    cars = race["cars"]
    player = next(c for c in cars if c["name"] == race["player"])
    opponents = sorted(c["race_seconds"] for c in cars if c is not player and c["race_seconds"] is not None)
    return {"place": race["player_place"], "time": player["race_seconds"], "boosts": player["boosts"],
            "respawns": player["respawns"],
            "ai_respawns": sum(c["respawns"] for c in cars if c is not player) / max(1, len(cars) - 1),
            "winner": min(c["race_seconds"] for c in cars if c["race_seconds"] is not None),
            "close": len(opponents) >= 4 and opponents[3] - opponents[0] <= 3.0}


def mean(values):
    values = [v for v in values if v is not None]
    return statistics.fmean(values) if values else float("nan")


def share(flags):
    flags = list(flags)
    return 100.0 * sum(1 for f in flags if f) / len(flags) if flags else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "dirtline"))
    parser.add_argument("--seeds", type=int, default=20, help="seeds per track and setting (default 20)")
    parser.add_argument("--careers", type=int, default=20, help="whole careers per driver (default 20)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--out", help="also write the report to this file")
    parser.add_argument("--skip-careers", action="store_true")
    options = parser.parse_args()
    if not os.access(options.game, os.X_OK):
        sys.exit(f"balance_check: no game at {options.game}; build it first (./test or ./play)")

    tracks = championship_tracks()
    all_tracks = sorted({t for ts in tracks.values() for t in ts})
    seeds = range(1, options.seeds + 1)
    runner = Runner(options.game, options.jobs)

    # 1. Every championship's seven tracks, both drivers, stock / career / maxed, on Normal; the
    #    Easy and Hard rows the targets name.
    settings = [(d, "normal", car) for d in DRIVERS for car in ("stock", "career", "all")]
    settings += [("human", "easy", "stock"), ("autopilot", "hard", "all")]
    jobs = []
    for driver, difficulty, car in settings:
        for c in CHAMPIONSHIPS:
            if (difficulty, car) == ("easy", "stock") and c != "rookie":
                continue
            if (difficulty, car) == ("hard", "all") and c != "pro":
                continue
            upgrades = {"stock": "none", "all": "all", "career": CAREER_UPGRADES[c]}[car]
            for track in tracks[c]:
                for seed in seeds:
                    jobs.append(((driver, difficulty, car, c, track, seed),
                                 race_args(track, c, seed, driver, difficulty, upgrades)))
    # 2. Each shop category maxed alone against none, Amateur field, every track.
    for driver in DRIVERS:
        for category in ["none"] + CATEGORIES:
            for track in all_tracks:
                for seed in seeds:
                    upgrades = "none" if category == "none" else f"{category}=10"
                    jobs.append(((driver, "normal", "shop:" + category, "amateur", track, seed),
                                 race_args(track, "amateur", seed, driver, "normal", upgrades)))
    jobs = [j for j in {key: (key, args) for key, args in jobs}.values()]
    raw = runner.run(jobs, "races")
    races = {}
    failures = []
    for key, (stdout, code) in raw.items():
        race = parse_race(stdout)
        if race is None:
            failures.append(key)
        else:
            races[key] = summary(race)

    def pick(**want):
        names = ["driver", "difficulty", "car", "championship", "track", "seed"]
        return [r for key, r in races.items() if all(key[names.index(k)] == v for k, v in want.items())]

    lines = []
    out = lines.append
    targets = []

    def target(text, value, ok):
        targets.append((text, value, ok))

    out("## Championship races\n")
    out("Each row: the championship's seven tracks x %d seeds. Place is the player's; a paid place is the "
        "top four." % options.seeds)
    out("")
    out("| Driver | Difficulty | Car | Championship | Mean place | Wins | Top four | Podium | Boosts | "
        "Player respawned | AI respawns per car | Winner time (s) | Opponents 1-4 within 3 s |")
    out("|---|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for driver, difficulty, car in settings:
        for c in CHAMPIONSHIPS:
            rs = pick(driver=driver, difficulty=difficulty, car=car, championship=c)
            if not rs:
                continue
            out(f"| {driver} | {difficulty} | {car} | {c} | {mean(r['place'] for r in rs):.2f} | "
                f"{share(r['place'] == 1 for r in rs):.0f} % | {share(r['place'] <= 4 for r in rs):.0f} % | "
                f"{share(r['place'] <= 3 for r in rs):.0f} % | {mean(r['boosts'] for r in rs):.2f} | "
                f"{share(r['respawns'] > 0 for r in rs):.0f} % | {mean(r['ai_respawns'] for r in rs):.3f} | "
                f"{min(r['winner'] for r in rs):.0f}-{max(r['winner'] for r in rs):.0f} | "
                f"{share(r['close'] for r in rs):.0f} % |")
    rookie = pick(driver="human", difficulty="normal", car="stock", championship="rookie")
    target("Normal, human average, stock: Rookie top four >= 50 %", share(r["place"] <= 4 for r in rookie),
           share(r["place"] <= 4 for r in rookie) >= 50)
    target("Normal, human average, stock: Rookie wins >= 10 %", share(r["place"] == 1 for r in rookie),
           share(r["place"] == 1 for r in rookie) >= 10)
    hard = pick(driver="autopilot", difficulty="hard", car="all", championship="pro")
    target("Hard, autopilot, every stage: Professional wins <= 60 %", share(r["place"] == 1 for r in hard),
           share(r["place"] == 1 for r in hard) <= 60)
    easy = pick(driver="human", difficulty="easy", car="stock", championship="rookie")
    target("Easy, human average, stock: Rookie top four >= 75 %", share(r["place"] <= 4 for r in easy),
           share(r["place"] <= 4 for r in easy) >= 75)
    # The races a player drives: the human-like driver on Normal with the stock car and the career's.
    played = [r for key, r in races.items() if key[:2] == ("human", "normal") and key[2] in ("stock", "career")]
    target("Normal, human average, stock and career: opponents 1-4 within 3 s in >= 50 % of races",
           share(r["close"] for r in played), share(r["close"] for r in played) >= 50)

    out("\n## Per track, Normal, stock car\n")
    out("| Championship | Track | Autopilot mean place | Human mean place | Human top four | Human wins | "
        "Winner time (s) | Player respawned (autopilot / human) | AI respawns per car |")
    out("|---|---|---:|---:|---:|---:|---:|---:|---:|")
    for c in CHAMPIONSHIPS:
        for track in tracks[c]:
            a = pick(driver="autopilot", difficulty="normal", car="stock", championship=c, track=track)
            h = pick(driver="human", difficulty="normal", car="stock", championship=c, track=track)
            both = a + h
            out(f"| {c} | {track} | {mean(r['place'] for r in a):.2f} | {mean(r['place'] for r in h):.2f} | "
                f"{share(r['place'] <= 4 for r in h):.0f} % | {share(r['place'] == 1 for r in h):.0f} % | "
                f"{min(r['winner'] for r in both):.0f}-{max(r['winner'] for r in both):.0f} | "
                f"{share(r['respawns'] > 0 for r in a):.0f} % / {share(r['respawns'] > 0 for r in h):.0f} % | "
                f"{mean(r['ai_respawns'] for r in both):.3f} |")
            if c == "rookie":
                target(f"Rookie {track}: human mean place <= 6.0", mean(r["place"] for r in h),
                       mean(r["place"] for r in h) <= 6.0)
    for track in all_tracks:
        # Either driver, Normal, the stock car and the career's upgrades.
        rs = [r for key, r in races.items() if key[1] == "normal" and key[2] in ("stock", "career") and key[4] == track]
        stock = [r for key, r in races.items() if key[1] == "normal" and key[4] == track and key[2] == "stock"]
        target(f"{track}: winner time 100-150 s (stock, Normal)",
               f"{min(r['winner'] for r in stock):.0f}-{max(r['winner'] for r in stock):.0f}",
               all(100 <= r["winner"] <= 150 for r in stock))
        target(f"{track}: player respawned in <= 10 % of races", share(r["respawns"] > 0 for r in rs),
               share(r["respawns"] > 0 for r in rs) <= 10)
        target(f"{track}: AI respawns <= 0.1 per car per race", mean(r["ai_respawns"] for r in rs),
               mean(r["ai_respawns"] for r in rs) <= 0.1)

    out("\n## The shop: each category maxed alone, Amateur field, all eleven tracks\n")
    out("Race time change against the stock car on the same tracks and seeds (negative: faster), and boosts "
        "per race.\n")
    out("| Category | Autopilot time change | Human time change | Autopilot boosts | Human boosts |")
    out("|---|---:|---:|---:|---:|")
    for category in ["none"] + CATEGORIES:
        cells = []
        boosts = []
        for driver in DRIVERS:
            base = {key[4:]: r for key, r in races.items() if key[0] == driver and key[2] == "shop:none"}
            mine = {key[4:]: r for key, r in races.items() if key[0] == driver and key[2] == "shop:" + category}
            common = [k for k in mine if k in base and mine[k]["time"] and base[k]["time"]]
            change = 100.0 * (sum(mine[k]["time"] for k in common) / sum(base[k]["time"] for k in common) - 1.0)
            cells.append(change)
            boosts.append(mean(mine[k]["boosts"] for k in common))
            if category != "none":
                target(f"{category} maxed: {driver} at least 3 % faster", f"{change:+.1f} %", change <= -3.0)
            if category == "boost":
                plain = mean(base[k]["boosts"] for k in common)
                target(f"boost maxed: {driver} at least one more boost a race", f"{boosts[-1] - plain:+.2f}",
                       boosts[-1] - plain >= 1.0)
        out(f"| {category} | {cells[0]:+.1f} % | {cells[1]:+.1f} % | {boosts[0]:.2f} | {boosts[1]:.2f} |")

    if not options.skip_careers:
        out("\n## Whole careers, human average driver, Normal\n")
        jobs = [(seed, ["--seed", str(seed), "--autoplay", "--championships", "3", "--difficulty", "normal"] +
                 DRIVERS["human"]) for seed in range(1, options.careers + 1)]
        careers = runner.run(jobs, "careers")
        played = {c: 0 for c in ("Rookie", "Amateur", "Professional")}
        podiums = dict(played)
        for seed, (stdout, code) in sorted(careers.items()):
            for line in stdout.splitlines():
                m = re.match(r"(Rookie|Amateur|Professional) championship: (.*); prize", line)
                if m:
                    played[m.group(1)] += 1
                    podiums[m.group(1)] += "outside podium" not in m.group(2)
        out(f"{options.careers} careers of three championships each (a championship missed is played again).\n")
        out("| Championship | Played | Podiums | Podium share |")
        out("|---|---:|---:|---:|")
        for c, least in (("Rookie", 60), ("Amateur", 40), ("Professional", 25)):
            value = 100.0 * podiums[c] / played[c] if played[c] else 0.0
            out(f"| {c} | {played[c]} | {podiums[c]} | {value:.0f} % |")
            target(f"careers: {c} podium in >= {least} %", f"{value:.0f} %", played[c] > 0 and value >= least)

    out("\n## Targets\n")
    out("| Target | Value | |")
    out("|---|---:|---|")
    for text, value, ok in targets:
        shown = f"{value:.1f}" if isinstance(value, float) else str(value)
        out(f"| {text} | {shown} | {'PASS' if ok else 'FAIL'} |")
    if failures:
        out(f"\n{len(failures)} runs did not reach their results: " + ", ".join(map(str, failures[:10])))
    report = "\n".join(lines) + "\n"
    sys.stdout.write(report)
    if options.out:
        commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"], capture_output=True,
                                text=True).stdout.strip()
        # The file's own text above the marker stays; the measured part below it is replaced.
        kept = "# Balance\n\n"
        if os.path.exists(options.out):
            kept = open(options.out).read().split(MARKER)[0]
        with open(options.out, "w") as f:
            f.write(kept + MARKER + "\n\n")
            f.write(f"Measured on commit {commit} with `tools/balance_check.py "
                    f"--seeds {options.seeds} --careers {options.careers}`.\n\n")
            f.write(report)
    return 0 if all(ok for _, _, ok in targets) and not failures else 1


if __name__ == "__main__":
    sys.exit(main())
