#!/usr/bin/env python3
"""Writes the manual page pelmet.1 from the tool's manual, docs/tool.md, so
that the two say the same.

Usage: man_page.py docs/tool.md VERSION OUTPUT.1

Knows the Markdown the manual uses: headings, paragraphs, "- " lists, code
blocks, tables (set with tbl), `code`, **bold** and [links](target).
"""
import re
import sys

SUMMARY = "read HTML forms out of pages and prepare or send their submission"


def roff_text(text):
    """Running text: escapes, then `code` and **bold** in bold."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    text = re.sub(r"\[([^\]]+)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\\fB\1\\fR", text)
    text = re.sub(r"`([^`]+)`", r"\\fB\1\\fR", text)
    return text


def line_start(line):
    """A line that roff would take for a request if it began with . or '."""
    return "\\&" + line if line[:1] in (".", "'") else line


def cells(row):
    return [cell.strip() for cell in row.strip().strip("|").split("|")]


def convert(markdown, version):
    out = ["'\\\" t", f'.TH PELMET 1 "" "Pelmet {version}" "User Commands"', ".SH NAME",
           f"pelmet \\- {SUMMARY}"]
    lines = markdown.split("\n")
    i = 0
    paragraph = []

    def flush():
        if paragraph:
            out.append(".PP")
            out.extend(line_start(roff_text(l)) for l in paragraph)
            paragraph.clear()

    while i < len(lines):
        line = lines[i]
        if line.startswith("# "):
            flush()
            out.append(".SH DESCRIPTION")
        elif line.startswith("#"):
            flush()
            out.append('.SH "' + roff_text(line.lstrip("#").strip().upper()) + '"')
        elif line.startswith("```"):
            flush()
            out += [".PP", ".nf", ".RS 2"]
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                out.append(line_start(lines[i].replace("\\", "\\e")))
                i += 1
            out += [".RE", ".fi"]
        elif line.startswith("|"):
            flush()
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                if not re.fullmatch(r"\|[\s|:-]+\|?", lines[i].strip()):
                    rows.append(cells(lines[i]))
                i += 1
            i -= 1
            columns = max(len(r) for r in rows)
            out += [".TS", "allbox;", " ".join(["lx"] * columns) + "."]
            for row in rows:
                row += [""] * (columns - len(row))
                out.append("\t".join("T{\n" + roff_text(c) + "\nT}" for c in row))
            out.append(".TE")
        elif line.startswith("- "):
            flush()
            item = [line[2:]]
            while i + 1 < len(lines) and lines[i + 1].startswith("  ") and lines[i + 1].strip():
                i += 1
                item.append(lines[i].strip())
            out.append(".IP \\(bu 2")
            out.extend(line_start(roff_text(l)) for l in item)
        elif not line.strip():
            flush()
        else:
            paragraph.append(line)
        i += 1
    flush()
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    with open(argv[3], "w", encoding="utf-8") as out:
        out.write(convert(open(argv[1], encoding="utf-8").read(), argv[2]))


if __name__ == "__main__":
    main(sys.argv)
