#!/usr/bin/env python3
"""Plays the pose hash table (tests/determinism/cases.txt) headless and
compares each run's "pose hash:" line with the pinned one, or pins them.

  pose_hashes.py check GAME CONTENT TABLE   exit 1 on a mismatch, naming the case
  pose_hashes.py pin GAME CONTENT TABLE     rewrites the hash column in place
"""
import re
import subprocess
import sys
import tempfile
from fractions import Fraction

COLUMNS = ("level", "steering", "dt", "seed", "frames", "hash")
HASH_LINE = re.compile(r"^pose hash: ([0-9a-f]{16})$", re.M)


def read_table(path):
    """The table's lines as they are, and its cases as (line number, dict)."""
    with open(path) as f:
        lines = f.read().splitlines()
    cases = []
    for number, line in enumerate(lines):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if len(words) != len(COLUMNS):
            sys.exit(f"{path}:{number + 1}: a case needs {len(COLUMNS)} columns ({' '.join(COLUMNS)})")
        cases.append((number, dict(zip(COLUMNS, words))))
    return lines, cases


def step_seconds(dt):
    """The step as the game's --dt reads it: 1/60 as the nearest double, written out."""
    return repr(float(Fraction(dt)))


def describe(case):
    return (f"level {case['level']}, steering {case['steering']}, dt {case['dt']}, "
            f"seed {case['seed']}, {case['frames']} frames")


def play(game, content, case):
    """The hash the game prints for one case; exits with its output when there is none."""
    with tempfile.TemporaryDirectory(prefix="bridgeworks-hash-") as data:
        run = subprocess.run(
            [game, "--headless", "--autoplay", "--content", content, "--data-dir", data,
             "--set", "level=" + case["level"], "--set", "steering=" + case["steering"],
             "--set", "posehash=1", "--dt", step_seconds(case["dt"]), "--seed", case["seed"],
             "--frames", case["frames"]],
            capture_output=True, text=True, timeout=300)
    found = HASH_LINE.search(run.stdout)
    if not found:
        sys.exit(f"{describe(case)}: no pose hash (exit {run.returncode})\n{run.stdout}{run.stderr}")
    return found.group(1)


def check(game, content, table):
    _, cases = read_table(table)
    wrong = 0
    for _, case in cases:
        got = play(game, content, case)
        if got == case["hash"]:
            print(f"{describe(case)}: {got}")
            continue
        wrong += 1
        print(f"{describe(case)}: expected {case['hash']}, got {got}")
    if wrong:
        print(f"{wrong} of {len(cases)} cases played differently. If the change of play is meant, "
              f"re-pin them: tools/pin_determinism.sh [BUILD_DIR]")
        return 1
    return 0


def pin(game, content, table):
    lines, cases = read_table(table)
    for number, case in cases:
        got = play(game, content, case)
        if got != case["hash"]:
            print(f"{describe(case)}: {case['hash']} -> {got}")
        # The hash is the last column; the line keeps its spacing.
        lines[number] = lines[number].rstrip()[: -len(case["hash"])] + got
    with open(table, "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in ("check", "pin"):
        sys.exit(__doc__)
    action = check if sys.argv[1] == "check" else pin
    sys.exit(action(*sys.argv[2:]))
