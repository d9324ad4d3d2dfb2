#!/usr/bin/env python3
"""Lists the string literals of the program's sources, to show that a change renamed code but no text
that leaves the program (settings and dictionary keys, JSON keys, log lines, alert texts, file names).

  scripts/string-literals.py [DIR]            every literal under DIR (default: the working tree), one
                                               per line with how often it occurs, sorted
  scripts/string-literals.py --compare A [B]  the literals at revision A against revision B (default:
                                               the working tree); prints the difference, exits 1 if any

Looks at src/, app/, cli/ and emulator/ (*.h, *.cpp). The path of an #include is left out: files may
move. Comments are skipped; each literal of an adjacent pair counts on its own; raw strings are read
whole.
"""

import collections
import os
import subprocess
import sys
import tempfile

import cpp_source

ROOTS = ("src", "app", "cli", "emulator")


def literals(text):
    """The string literals of C++ source text, each as written between its quotes."""
    found = []
    for kind, start, end in cpp_source.spans(text):
        if kind == "string":
            body = text[start + 1:end]
            found.append(body[:-1] if body.endswith(('"', "\n")) else body)
        elif kind == "raw":
            opening = cpp_source.RAW_START.match(text, start)
            closing = ")" + opening.group(1) + '"'
            body_end = end - len(closing) if text.endswith(closing, 0, end) else end
            found.append("R(" + text[opening.end():body_end] + ")")
    return found


def count_tree(top):
    counts = collections.Counter()
    for root in ROOTS:
        for directory, _, files in os.walk(os.path.join(top, root)):
            for name in files:
                if name.endswith((".h", ".cpp")):
                    with open(os.path.join(directory, name), encoding="utf-8", errors="surrogateescape") as source:
                        counts.update(literals(source.read()))
    return counts


def tree_at(revision, into):
    archive = subprocess.run(["git", "archive", revision] + list(ROOTS), check=True, capture_output=True).stdout
    subprocess.run(["tar", "-x", "-C", into], input=archive, check=True)
    return into


def main(arguments):
    if arguments and arguments[0] == "--compare":
        if len(arguments) not in (2, 3):
            print(__doc__, file=sys.stderr)
            return 2
        with tempfile.TemporaryDirectory() as before_dir, tempfile.TemporaryDirectory() as after_dir:
            before = count_tree(tree_at(arguments[1], before_dir))
            after = count_tree(tree_at(arguments[2], after_dir) if len(arguments) == 3 else ".")
        gone = before - after
        added = after - before
        for text, count in sorted(gone.items()):
            print(f"- {count}x \"{text}\"")
        for text, count in sorted(added.items()):
            print(f"+ {count}x \"{text}\"")
        if not gone and not added:
            print(f"the same {sum(before.values())} string literals ({len(before)} distinct) before and after")
            return 0
        return 1
    if len(arguments) > 1:
        print(__doc__, file=sys.stderr)
        return 2
    counts = count_tree(arguments[0] if arguments else ".")
    for text, count in sorted(counts.items()):
        print(f"{count}\t\"{text}\"")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
