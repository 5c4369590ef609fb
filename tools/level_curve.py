#!/usr/bin/env python3
"""The level curve: how long each level's fight lasts and how much the boss hurts the player,
with the first-run weapons (the bot buys nothing) and with the weapons the bot buys as it goes.

Runs the built-in bot headless over the whole campaign from a fresh data folder, once per seed
and weapon set, reads its JSON lines and writes a Markdown table:

    tools/level_curve.py --game build/ci/cubeslayer --seeds 1 2 3 --out docs/LEVEL_CURVE.md

Each cell is the median over the seeds of the level's won attempt (fight seconds, damage the
player took in damage units where 100 is a full bar, projectiles the boss launched at it);
"wins" is the share of attempts won, lost ones included.
"""

import argparse
import concurrent.futures
import json
import statistics
import subprocess
import sys
import tempfile

LEVELS = 30
SETS = (("first-run weapons", ["--no-shop"]), ("bought weapons", []))


def campaign(game, seed, extra):
    """The bot's level lines of one campaign; exits the script when the run fails."""
    with tempfile.TemporaryDirectory(prefix="cs_curve_") as folder:
        args = [game, "--headless", "--autoplay", "--seed", str(seed), "--data-dir", folder] + extra
        run = subprocess.run(args, capture_output=True, text=True)
    lines = []
    for text in run.stdout.splitlines():
        try:
            line = json.loads(text)
        except ValueError:
            continue
        if isinstance(line, dict) and "level" in line and "result" in line:
            lines.append(line)
    if run.returncode != 0:
        sys.exit(f"{' '.join(args)} ended with {run.returncode}:\n{run.stderr[-2000:]}")
    return lines


def summary(runs):
    """Per level: medians of the won attempts and the share of attempts won."""
    rows = []
    for level in range(1, LEVELS + 1):
        won, attempts = [], 0
        for lines in runs:
            for line in lines:
                if line["level"] != level:
                    continue
                attempts += 1
                if line["result"] == "won":
                    won.append(line)

        def median(key):
            return statistics.median(l[key] for l in won) if won else float("nan")

        rows.append({
            "level": level,
            "seconds": median("duration"),
            "damage": median("damage_taken"),
            "projectiles": median("projectiles"),
            "wins": len(won) / attempts if attempts else 0.0,
        })
    return rows


def table(results, seeds, command):
    out = ["# Level curve", "",
           "How long each level's fight lasts and how much the boss hurts the player, as the built-in bot",
           "plays the campaign headless from a fresh data folder. Fight: game seconds from the fight's first",
           "frame to the boss's death; damage: health the player lost, 400 being a full bar (heals and",
           "revives not subtracted); shots: projectiles the boss launched at the player; wins: share of the",
           "level's attempts won. Medians over the seeds " + ", ".join(str(s) for s in seeds) + ".", "",
           "Made with:", "", "    " + command, ""]
    names = [name for name, _ in SETS]
    header = "| level |" + "".join(f" {n}: fight s | damage | shots | wins |" for n in names)
    out.append(header)
    out.append("|---:|" + "---:|---:|---:|---:|" * len(names))
    for level in range(LEVELS):
        cells = [f"| {level + 1} |"]
        for n in names:
            r = results[n][level]
            cells.append(f" {r['seconds']:.0f} | {r['damage']:.0f} | {r['projectiles']:.0f} | {r['wins']:.0%} |")
        out.append("".join(cells))
    out.append("")
    for n in names:
        rows = results[n]
        thirds = [rows[i:i + 10] for i in (0, 10, 20)]
        means = [statistics.mean(r["damage"] for r in t) for t in thirds]
        lengths = [statistics.mean(r["seconds"] for r in t) for t in thirds]
        out.append(f"- {n}: damage taken per level, mean of levels 1-10, 11-20, 21-30: "
                   + ", ".join(f"{m:.0f}" for m in means)
                   + "; fight seconds: " + ", ".join(f"{m:.0f}" for m in lengths) + ".")
    out.append("")
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default="build/ci/cubeslayer", help="the game program")
    parser.add_argument("--seeds", type=int, nargs="+", default=[1, 2, 3])
    parser.add_argument("--jobs", type=int, default=2, help="campaigns run side by side")
    parser.add_argument("--out", default="docs/LEVEL_CURVE.md")
    a = parser.parse_args()
    jobs = [(name, seed, extra) for name, extra in SETS for seed in a.seeds]
    results = {name: [] for name, _ in SETS}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        done = {pool.submit(campaign, a.game, seed, extra): name for name, seed, extra in jobs}
        for future in concurrent.futures.as_completed(done):
            results[done[future]].append(future.result())
    rows = {name: summary(runs) for name, runs in results.items()}
    command = "tools/level_curve.py --game " + a.game + " --seeds " + " ".join(map(str, a.seeds)) + " --out " + a.out
    with open(a.out, "w") as f:
        f.write(table(rows, a.seeds, command))
    print(f"wrote {a.out}")


if __name__ == "__main__":
    main()
