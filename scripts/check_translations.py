#!/usr/bin/env python3
"""Names every entry of the given .ts files that would ship a text untranslated or broken.

An entry fails when lupdate left it unfinished (a new or changed text), obsolete or vanished (a text
no longer in the sources), when its translation is empty, or when the translation's %1-style
placeholders differ from the source's: a dropped %1 loses the printer's name in that language.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

PLACEHOLDER = re.compile(r"%(?:L?[1-9][0-9]?|n)")


def placeholders(text):
    return sorted(set(PLACEHOLDER.findall(text or "")))


def problems_in(path):
    root = ElementTree.parse(path).getroot()
    found = []
    for context in root.iter("context"):
        name = context.findtext("name", default="")
        for message in context.iter("message"):
            source = message.findtext("source", default="")
            translation = message.find("translation")
            where = f"{path.rsplit('/', 1)[-1]}: {name}: {source!r}"
            kind = translation.get("type") if translation is not None else "missing"
            if kind in ("unfinished", "obsolete", "vanished", "missing"):
                found.append(f"{where}: {kind}")
                continue
            forms = [f.text or "" for f in translation.iter("numerusform")] or [translation.text or ""]
            wanted = placeholders(source)
            for form in forms:
                if not form.strip():
                    found.append(f"{where}: empty translation")
                elif placeholders(form) != wanted:
                    found.append(f"{where}: placeholders {placeholders(form)} instead of {wanted}: {form!r}")
    return found


def main(paths):
    problems = [problem for path in paths for problem in problems_in(path)]
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} translation entries need work: run scripts/update-translations.sh, "
              "fill them in (Qt Linguist: linguist translations/kvx_XX.ts), and check again.", file=sys.stderr)
        return 1
    print(f"translations complete: {', '.join(p.rsplit('/', 1)[-1] for p in paths)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
