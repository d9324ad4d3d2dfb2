#!/usr/bin/env python3
"""Prints which source folders include which: one line per folder, with the folders it includes from.

  scripts/folder-dependencies.py           the list
  scripts/folder-dependencies.py --check   fails (exit 1) on an include that points up the layer table
                                           of docs/ARCHITECTURE.md, naming the files that make it

A folder is a directory under src/ (src/printers and src/platform by their rooms) or app/, cli/,
emulator/. The architecture notes' layer table should agree: every arrow points down it, but for the
pairs that the notes name as knowing each other on purpose (KNOWN_UPWARD).
"""
import collections
import os
import re
import sys

ROOTS = ["src", "app", "cli", "emulator"]
ARCHITECTURE = os.path.join("docs", "ARCHITECTURE.md")
# The printer object starts an update through the registry's updates, and the operation drives the
# printer's verbs: the one pair the notes allow.
KNOWN_UPWARD = {("src/printers/update", "src/printers/device")}


def folder(path):
    parts = path.split("/")
    if parts[0] == "src" and parts[1] in ("printers", "platform") and len(parts) > 3:
        return "/".join(parts[:3])
    return "/".join(parts[:2]) if parts[0] == "src" else parts[0]


def includes():
    """Yields (including file, included file) for every #include "..." that names a file of ours."""
    for root in ROOTS:
        for directory, _, files in os.walk(root):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(directory, name)
                for match in re.finditer(r'#include "([^"]+)"', open(path, encoding="utf-8").read()):
                    for candidate in (os.path.join(directory, match.group(1)), os.path.join("src", match.group(1)),
                                      match.group(1)):
                        candidate = os.path.normpath(candidate)
                        if os.path.exists(candidate):
                            yield path, candidate
                            break


def layer_order():
    """The folders of the layer table, top first."""
    order = []
    for line in open(ARCHITECTURE, encoding="utf-8"):
        match = re.match(r"\|[^|]+\| `([^`]+)/` \|", line)
        if match:
            order.append(match.group(1))
    return order


def check():
    order = layer_order()
    rank = {name: index for index, name in enumerate(order)}
    problems = collections.defaultdict(list)
    for path, included in includes():
        source, target = folder(path), folder(included)
        if source == target:
            continue
        for name in (source, target):
            if name not in rank:
                problems[(name, "")].append(f"{name} is not in the layer table of {ARCHITECTURE}")
        if source in rank and target in rank and rank[target] < rank[source] and (source, target) not in KNOWN_UPWARD:
            problems[(source, target)].append(f"{path} includes {included}")
    for (source, target), lines in sorted(problems.items()):
        print(f"{source} -> {target}: up the layer table" if target else lines[0], file=sys.stderr)
        for line in sorted(set(lines)) if target else []:
            print(f"  {line}", file=sys.stderr)
    return 1 if problems else 0


def main():
    if sys.argv[1:] == ["--check"]:
        sys.exit(check())
    edges = collections.defaultdict(collections.Counter)
    for path, included in includes():
        if folder(path) != folder(included):
            edges[folder(path)][folder(included)] += 1
    for source in sorted(edges):
        print(f"{source} -> " + ", ".join(f"{target} ({count})" for target, count in sorted(edges[source].items())))


if __name__ == "__main__":
    main()
