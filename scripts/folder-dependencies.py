#!/usr/bin/env python3
"""Prints which source folders include which: one line per folder, with the folders it includes from.

  scripts/folder-dependencies.py

A folder is a directory under src/ (src/printers and src/platform by their rooms) or app/, cli/,
emulator/. The architecture notes' layer table should agree: every arrow points down it.
"""
import collections
import os
import re

ROOTS = ["src", "app", "cli", "emulator"]


def folder(path):
    parts = path.split("/")
    if parts[0] == "src" and parts[1] in ("printers", "platform") and len(parts) > 3:
        return "/".join(parts[:3])
    return "/".join(parts[:2]) if parts[0] == "src" else parts[0]


def main():
    edges = collections.defaultdict(collections.Counter)
    for root in ROOTS:
        for directory, _, files in os.walk(root):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(directory, name)
                for match in re.finditer(r'#include "([^"]+)"', open(path, encoding="utf-8").read()):
                    for candidate in (os.path.join(directory, match.group(1)), os.path.join("src", match.group(1)),
                                      match.group(1)):
                        candidate = os.path.normpath(candidate)
                        if os.path.exists(candidate):
                            if folder(path) != folder(candidate):
                                edges[folder(path)][folder(candidate)] += 1
                            break
    for source in sorted(edges):
        print(f"{source} -> " + ", ".join(f"{target} ({count})" for target, count in sorted(edges[source].items())))


if __name__ == "__main__":
    main()
