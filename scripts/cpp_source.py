"""Splits C++ source text into the spans the project's source scripts treat differently.

spans(text) yields (kind, start, end) covering the whole text in order, kind one of:
  "code"     everything else, preprocessor lines other than #include among it
  "include"  an #include line
  "comment"  a // or /* */ comment
  "string"   a string literal, quotes included
  "raw"      a raw string literal, R"delim( … )delim" whole
  "char"     a character literal
Used by string-literals.py, which lists the "string" and "raw" spans.
"""
import re

RAW_START = re.compile(r'(?:u8|[uUL])?R"([^()\\ ]{0,16})\(')
INCLUDE = re.compile(r"#\s*include\b")


def _digit_separator(text, i):
    """Whether the quote at i separates digits of a number (4'000'000), not a character literal."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] == "_"):
        j -= 1
    return j < i and text[j].isdigit()


def spans(text):
    i, n = 0, len(text)
    code_start = 0
    line_start = True

    def special(kind, start, end):
        if code_start < start:
            yield ("code", code_start, start)
        yield (kind, start, end)

    while i < n:
        c = text[i]
        if c == "\n":
            line_start = True
            i += 1
            continue
        if line_start and c == "#":
            end = text.find("\n", i)
            end = n if end < 0 else end
            if INCLUDE.match(text, i):
                yield from special("include", i, end)
                code_start = i = end
                continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i) or text.startswith("/*", i):
            if text[i + 1] == "/":
                end = text.find("\n", i)
                end = n if end < 0 else end
            else:
                end = text.find("*/", i + 2)
                end = n if end < 0 else end + 2
            yield from special("comment", i, end)
            code_start = i = end
            continue
        raw = RAW_START.match(text, i)
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            closing = ")" + raw.group(1) + '"'
            end = text.find(closing, raw.end())
            end = n if end < 0 else end + len(closing)
            yield from special("raw", i, end)
            code_start = i = end
            continue
        if c == "'" and not _digit_separator(text, i):
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            yield from special("char", i, end)
            code_start = i = end
            continue
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            yield from special("string", i, end)
            code_start = i = end
            continue
        i += 1
    if code_start < n:
        yield ("code", code_start, n)
