#!/usr/bin/env python3
"""Compares the escaping of Pelmet.dll under Wine (code_pages.js) with the
tool's --codepage for the same characters.

  compare_code_pages.py points FILE           the code points to compare
  compare_code_pages.py page FILE PAGE         the tool's page for them
  compare_code_pages.py compare NAME FILE DLL_OUT TOOL_JSON
      prints each difference and "REPORT NAME checks=N failures=M"
"""
import json
import sys


def code_points():
    """Every code point of the Basic Multilingual Plane outside ASCII (ASCII
    is escaped before any code page is asked), lone surrogates included,
    and a sample of the supplementary planes."""
    points = list(range(0x80, 0x10000))
    points += list(range(0x10000, 0x110000, 0x3F1)) + [0x20000, 0x2A6D6, 0x2F800, 0x10FFFF]
    return points


def is_surrogate(point):
    return 0xD800 <= point <= 0xDFFF


def write_points(path):
    with open(path, "w", newline="\r\n") as out:
        for point in code_points():
            out.write("%x\n" % point)


def write_page(points_path, page_path):
    """One form per 2048 characters, each in a control of its own; the
    page is UTF-8 (no ASCII is among the characters, so none ends a value).
    Lone surrogates have no UTF-8: the tool never meets one (its decoders
    make them U+FFFD), and the DLL must give them %3F."""
    points = [p for p in read_points(points_path) if not is_surrogate(p)]
    with open(page_path, "w", encoding="utf-8") as out:
        for start in range(0, len(points), 2048):
            out.write('<form action="/">')
            for point in points[start:start + 2048]:
                out.write('<input name="c" value="%s">' % chr(point))
            out.write("</form>\n")


def read_points(path):
    with open(path) as lines:
        return [int(line, 16) for line in lines if line.strip()]


def compare(name, points_path, dll_path, tool_path):
    dll = {}
    with open(dll_path, encoding="latin-1") as lines:
        for line in lines:
            parts = line.strip().split(" ")
            if len(parts) == 2:
                dll[int(parts[0], 16)] = parts[1]
    with open(tool_path) as document:
        forms = json.load(document)["forms"]
    tool = [pair[2:] for form in forms for pair in form["query"].split("&")]
    points = read_points(points_path)
    checks = failures = 0
    tool_at = 0
    for point in points:
        checks += 1
        if is_surrogate(point):
            expected = "%3F"  # a lone surrogate: no character, no bytes
        else:
            expected = tool[tool_at] if tool_at < len(tool) else None
            tool_at += 1
        got = dll.get(point)
        if got != expected:
            failures += 1
            if failures <= 200:
                print("not ok - U+%04X: Pelmet.dll %s, tool %s" % (point, got, expected))
    print("REPORT %s checks=%d failures=%d" % (name, checks, failures))


if __name__ == "__main__":
    if sys.argv[1] == "points":
        write_points(sys.argv[2])
    elif sys.argv[1] == "page":
        write_page(sys.argv[2], sys.argv[3])
    else:
        compare(*sys.argv[2:6])
