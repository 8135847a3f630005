#!/usr/bin/env python3
"""The manual page made from docs/tool.md: groff reads it without a
warning about its macros or tables, and it names every option that
`pelmet --help` lists. (Lines groff cannot justify are no fault.)

Usage: man_page_check.py MAN_PAGE_SCRIPT TOOL_MANUAL PELMET
"""
import re
import shutil
import subprocess
import sys
import tempfile


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    script, manual, tool = argv[1:]
    with tempfile.TemporaryDirectory() as folder:
        page = f"{folder}/pelmet.1"
        subprocess.run([sys.executable, script, manual, "0.0", page], check=True)
        text = open(page, encoding="utf-8").read()
        if shutil.which("groff"):
            shown = subprocess.run(["groff", "-man", "-t", "-Tutf8", "-wmac", "-wtab", "-wdi", "-Wbreak", page],
                                   capture_output=True, text=True)
            if shown.returncode or shown.stderr:
                sys.exit(f"groff: {shown.stderr or shown.returncode}")
            text = re.sub(r".\x08", "", shown.stdout)
        else:
            print("groff is not installed: the page's text is checked unrendered")
            text = text.replace("\\-", "-")
    options = set(re.findall(r"--[a-z][a-z-]*", subprocess.run([tool, "--help"], capture_output=True, text=True,
                                                              check=True).stdout))
    options -= {"--help", "--version"}
    missing = sorted(option for option in options if option not in text)
    if not options or missing:
        sys.exit(f"options --help lists but the manual page lacks: {missing or 'none listed at all'}")
    print(f"the manual page names all {len(options)} options of --help (besides --help and --version)")


if __name__ == "__main__":
    main(sys.argv)
