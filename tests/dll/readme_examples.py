#!/usr/bin/env python3
"""Writes the README's VBScript and JScript examples as scripts a script
host runs, each reading a page into `pageText` first.

Usage: readme_examples.py README.md PAGE_WINDOWS_PATH OUTPUT_FOLDER

Writes OUTPUT_FOLDER/readme_example.vbs and readme_example.js: the code block
under the README's "### VBScript" and "### JScript" headings, as written.
"""
import os
import re
import sys

READ_PAGE = {
    "VBScript": ('Set pageFile = CreateObject("Scripting.FileSystemObject").OpenTextFile("{path}")\n'
                 "pageText = pageFile.ReadAll\n"
                 "pageFile.Close\n"),
    "JScript": ('var pageText = new ActiveXObject("Scripting.FileSystemObject")'
                '.OpenTextFile("{path}").ReadAll();\n'),
}
EXTENSION = {"VBScript": "vbs", "JScript": "js"}


def example(readme, language):
    """The first code block after the heading `### <language>`."""
    match = re.search(r"^### " + language + r"\n+```\w*\n(.*?)^```$", readme, re.M | re.S)
    if not match:
        sys.exit(f"README.md has no code block under ### {language}")
    return match.group(1)


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    readme = open(argv[1], encoding="utf-8").read()
    for language, extension in EXTENSION.items():
        # A JScript string literal doubles the path's backslashes; VBScript's keeps them.
        quoted = argv[2].replace("\\", "\\\\") if language == "JScript" else argv[2]
        script = READ_PAGE[language].format(path=quoted) + example(readme, language)
        with open(os.path.join(argv[3], "readme_example." + extension), "w", encoding="utf-8") as out:
            out.write(script)


if __name__ == "__main__":
    main(sys.argv)
