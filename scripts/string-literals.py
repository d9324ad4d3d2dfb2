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
import re
import subprocess
import sys
import tempfile

ROOTS = ("src", "app", "cli", "emulator")
RAW_START = re.compile(r'(?:u8|[uUL])?R"([^()\\ ]{0,16})\(')


def literals(text):
    """The string literals of C++ source text, each as written between its quotes."""
    found = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            line_start = True
            i += 1
            continue
        if line_start and c == "#":
            # A preprocessor line: an #include's path is no text of the program.
            end = text.find("\n", i)
            end = n if end < 0 else end
            if re.match(r"#\s*include\b", text[i:end]):
                i = end
                continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            continue
        raw = RAW_START.match(text, i)
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            closing = ")" + raw.group(1) + '"'
            end = text.find(closing, raw.end())
            end = n if end < 0 else end
            found.append("R(" + text[raw.end():end] + ")")
            i = end + len(closing)
            continue
        if c == "'":
            # A character literal, which may be a quote.
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            found.append(text[i + 1:j])
            i = j + 1
            continue
        i += 1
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
