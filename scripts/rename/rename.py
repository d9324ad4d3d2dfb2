#!/usr/bin/env python3
"""Renames identifiers in C++ sources, leaving string literals (texts that leave the program) alone.

  rename.py [--no-moves] MAPFILE

--no-moves leaves the files where they are and only rewrites names and #include paths: for a branch
that began before a rename and adds files of its own, once the branch has the renamed tree.

MAPFILE lines: "old new" (identifiers, whole words) or "file old/path.h new/path.h" (git mv and every
#include of it rewritten). Lines starting with # are comments. Identifiers are replaced in code and in
comments, never inside string or character literals, and never in #include lines (those get the file
moves). Markdown files get identifier renames only inside `backticks`.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import cpp_source  # noqa: E402  (scripts/cpp_source.py)

ROOTS = ["src", "app", "cli", "emulator", "tests", "bench", "fuzz"]


def load(path):
    moves, names = [], []
    for line in open(path):
        line = line.split("#", 1)[0].strip() if not line.startswith("file ") else line.strip()
        if not line:
            continue
        parts = line.split()
        if parts[0] == "file":
            moves.append((parts[1], parts[2]))
        else:
            names.append((parts[0], parts[1]))
    return moves, names


def replace_code(text, pattern, table):
    return pattern.sub(lambda m: table[m.group(0)], text)


def rename_cpp(text, pattern, table, includes):
    out = []
    for kind, start, end in cpp_source.spans(text):
        piece = text[start:end]
        if kind in ("code", "comment") and pattern:
            piece = replace_code(piece, pattern, table)
        elif kind == "include":
            m = re.match(r'#\s*include\s*"([^"]+)"', piece)
            if m:
                piece = piece.replace('"' + m.group(1) + '"', '"' + includes.get(m.group(1), m.group(1)) + '"')
        out.append(piece)
    return "".join(out)


def main():
    arguments = sys.argv[1:]
    no_moves = "--no-moves" in arguments
    arguments = [a for a in arguments if a != "--no-moves"]
    moves, names = load(arguments[0])
    table = dict(names)
    pattern = re.compile(r"\b(" + "|".join(sorted(map(re.escape, table), key=len, reverse=True)) + r")\b") if table else None
    includes = {}
    for old, new in moves:
        if not no_moves and os.path.exists(old):
            os.makedirs(os.path.dirname(new), exist_ok=True)
            subprocess.run(["git", "mv", old, new], check=True)
        for root in ("src/", "app/", "cli/", "emulator/", "tests/", "bench/", "fuzz/"):
            if old.startswith(root) and new.startswith(root):
                includes[old[len(root):]] = new[len(root):]
        includes[old] = new
        # includes relative to src/ ("printers/X.h")
        if old.startswith("src/"):
            includes[old[4:]] = new[4:] if new.startswith("src/") else new
    for root in ROOTS:
        for directory, _, files in os.walk(root):
            for name in files:
                path = os.path.join(directory, name)
                if name.endswith((".h", ".cpp")):
                    text = open(path, encoding="utf-8").read()
                    new = rename_cpp(text, pattern, table, includes)
                    if new != text:
                        open(path, "w", encoding="utf-8").write(new)
    for directory, dirs, files in os.walk("."):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        if "CMakeLists.txt" not in files:
            continue
        path = os.path.join(directory, "CMakeLists.txt")
        here = os.path.normpath(directory)
        text = open(path, encoding="utf-8").read()
        new = text
        for old, moved in moves:
            new = new.replace("/" + old, "/" + moved)
            if os.path.dirname(old) == here and os.path.dirname(moved) == here:
                new = new.replace("/" + os.path.basename(old), "/" + os.path.basename(moved))
        if new != text:
            open(path, "w", encoding="utf-8").write(new)
    for path in ["README.md", "docs/ARCHITECTURE.md", "fuzz/README.md"]:
        if not os.path.exists(path) or not pattern:
            continue
        text = open(path, encoding="utf-8").read()
        new = re.sub(r"`[^`\n]+`", lambda m: replace_code(m.group(0), pattern, table), text)
        for old, moved in moves:
            new = new.replace(old, moved)
        if new != text:
            open(path, "w", encoding="utf-8").write(new)


if __name__ == "__main__":
    main()
