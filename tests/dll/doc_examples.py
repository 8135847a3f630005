#!/usr/bin/env python3
"""Writes the script examples of the documentation as scripts a script host
runs, each reading a page first.

Usage: doc_examples.py ROOT PAGE_WINDOWS_PATH OUTPUT_FOLDER

Writes OUTPUT_FOLDER/<name>.vbs or .js for each example below: the first code
block under its heading, as written. The README's example opens "sample.html"
itself, which becomes the page's path; the manual's examples use `pageText`,
which a first line sets to the page's text.
"""
import os
import re
import sys

# (name, document, heading, language)
EXAMPLES = [
    ("readme", "README.md", "From a Windows script", "VBScript"),
    ("windows_vbscript", "docs/windows.md", "VBScript", "VBScript"),
    ("windows_jscript", "docs/windows.md", "JScript", "JScript"),
]
READ_PAGE = {
    "VBScript": ('Set pageFile = CreateObject("Scripting.FileSystemObject").OpenTextFile("{path}")\n'
                 "pageText = pageFile.ReadAll\n"
                 "pageFile.Close\n"),
    "JScript": ('var pageText = new ActiveXObject("Scripting.FileSystemObject")'
                '.OpenTextFile("{path}").ReadAll();\n'),
}
EXTENSION = {"VBScript": "vbs", "JScript": "js"}


def example(text, heading):
    """The first code block after the heading (of any level) `heading`."""
    match = re.search(r"^#+ " + re.escape(heading) + r"\n.*?^```\w*\n(.*?)^```$", text, re.M | re.S)
    if not match:
        sys.exit(f"no code block under the heading {heading}")
    return match.group(1)


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    root, page, out = argv[1:]
    for name, document, heading, language in EXAMPLES:
        code = example(open(os.path.join(root, document), encoding="utf-8").read(), heading)
        # A JScript string literal doubles the path's backslashes; VBScript's keeps them.
        path = page.replace("\\", "\\\\") if language == "JScript" else page
        if '"sample.html"' in code:
            script = code.replace('"sample.html"', f'"{path}"')
        else:
            script = READ_PAGE[language].format(path=path) + code
        with open(os.path.join(out, f"{name}.{EXTENSION[language]}"), "w", encoding="utf-8") as f:
            f.write(script)


if __name__ == "__main__":
    main(sys.argv)
