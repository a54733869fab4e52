#!/usr/bin/env python3
"""Prints the sources of a tidy database that a change since a git revision
can give new findings: those that differ from it, and those that include (by
the dependency record of the build's last ninja run) a file that differs.
Prints every source when the record is missing or the lint set-up, the build
files or the compiler flags may have changed; a source the record does not
know is printed too. One path a line.
usage: tidy_changed.py DB BUILD_DIR ROOT BASE
"""
import json
import os
import subprocess
import sys

# A change here can change the findings of any source.
EVERYTHING = (".clang-tidy", "CMakePresets.json", "tools/lint/")


def everything(path):
    name = os.path.basename(path)
    if name == "CMakeLists.txt" or name.endswith(".cmake"):
        return True
    return any(path == e or (e.endswith("/") and path.startswith(e)) for e in EVERYTHING)


def git(root, *args):
    return subprocess.run(["git", "-C", root, *args], check=True, capture_output=True, text=True).stdout.splitlines()


def main():
    db, build, root, base = sys.argv[1:]
    root = os.path.realpath(root)
    files = [e["file"] for e in json.load(open(db))]
    changed_rel = set(git(root, "diff", "--name-only", base, "--"))
    changed_rel |= set(git(root, "ls-files", "--others", "--exclude-standard"))
    if any(everything(f) for f in changed_rel):
        print("\n".join(files))
        return
    changed = {os.path.join(root, f) for f in changed_rel}
    try:
        record = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True, capture_output=True,
                                text=True).stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        record = []
    # Each target: a line "OUT: #deps N, ..." and then its inputs, indented.
    deps = {}
    current = None
    for line in record:
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            current = set()
            deps[line.split(":", 1)[0]] = current
        elif current is not None:
            current.add(os.path.realpath(line.strip()))
    known = set()
    hit = set()
    for inputs in deps.values():
        mine = inputs.intersection(files)
        known |= mine
        if inputs & changed:
            hit |= mine
    print("\n".join(f for f in files if f in hit or f in changed or f not in known))


main()
