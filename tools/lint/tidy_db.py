#!/usr/bin/env python3
"""Writes a copy of a CMake compilation database that clang-tidy can read.

The GCC build precompiles headers: every command has `-include
.../cmake_pch.hxx`, and clang, finding GCC's cmake_pch.hxx.gch beside it,
takes that for its own precompiled header and stops ("not a valid precompiled
PCH file"). The copy drops the precompiled headers' own entries and the
`-include` of them, and keeps only the sources under the given folders.
usage: tidy_db.py IN_DB OUT_DB ROOT FOLDER...
"""
import json
import os
import shlex
import sys


def clean(args):
    out = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a == "-include" and i + 1 < len(args) and os.path.basename(args[i + 1]).startswith("cmake_pch"):
            skip = True
            continue
        if a.startswith("-include") and os.path.basename(a[len("-include"):]).startswith("cmake_pch"):
            continue
        if a == "-Winvalid-pch":
            continue
        out.append(a)
    return out


def main():
    src, dst, root, *folders = sys.argv[1:]
    root = os.path.realpath(root)
    keep = tuple(os.path.join(root, f) + os.sep for f in folders)
    entries = []
    for e in json.load(open(src)):
        path = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if not path.startswith(keep):
            continue
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        entries.append({"directory": e["directory"], "file": path, "arguments": clean(args)})
    os.makedirs(os.path.dirname(dst) or ".", exist_ok=True)
    with open(dst, "w") as f:
        json.dump(entries, f, indent=1)
    print(len(entries))


main()
