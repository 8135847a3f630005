#!/usr/bin/env python3
"""The browser-rules submissions the web client is held to, as the tool sends them.

Usage: browser_cases.py TOOL PORT FOLDER

For each case below, runs the tool (TOOL, built natively) with --submit
against the recording server (web_server.py) on 127.0.0.1:PORT, reads the
request it sent back from the server, and writes FOLDER/cases.jsonl: one
JSON object a line with what the script suite (browser.js) does to the same
page and form through Pelmet.WebClient and the request the tool sent
(method, target, Content-Type, body in hexadecimal), which the suite's own must
equal byte for byte, the multipart boundary aside. The files uploaded are
written into FOLDER first.
"""
import json
import os
import subprocess
import sys
import urllib.request

# name, page, form, tool's --press (None: pressing Enter), the script's
# button (None: Submit form alone), fill steps (kind, name, value) as the
# tool's --set/--check/--select take them, files (control, file name).
CASES = [
    ("enter: the default button", "controls.html", "everything", None, None, [], []),
    ("button by name", "controls.html", "everything", "act", "act", [], []),
    ("button by number", "controls.html", "everything", "3", 3, [], []),
    ("button by value", "controls.html", "everything", "3", "Unnamed", [], []),
    ("button by name=value", "controls.html", "everything", "act=save", "act=save", [], []),
    ("image button", "controls.html", "everything", "4", "pic", [], []),
    ("no button", "controls.html", "everything", "none", 0, [], []),
    ("filled", "controls.html", "everything", None, None,
     [("set", "text", "n\u00e9w & +"), ("set", "note", "a\nb\r\nc"), ("select", "box", "b2"),
      ("select", "size", "s"), ("select", "one", "first"), ("select", "many", "b"), ("set", "n", "7"),
      ("check", "box", "")], []),
    ("no ACTION, POST", "controls.html", "noaction", None, None, [], []),
    ("no ACTION, GET", "controls.html", "getnoaction", None, None, [("set", "q", "x y\u00e9")], []),
    ("text/plain", "controls.html", "plain", None, None, [], []),
    ("multipart with a file", "controls.html", "upload", "send", "send", [], [("doc", "upload.txt")]),
    ("multipart with a binary file", "controls.html", "upload", None, None, [], [("doc", "binary.bin")]),
    ("multipart with an empty file", "controls.html", "upload", None, None, [], [("doc", "empty.txt")]),
    ("multipart without a file", "controls.html", "upload", None, None, [], []),
    ("formaction and formmethod", "controls.html", "override", None, None, [], []),
    ("windows-1251 POST: &#N;", "cp1251.html", "post", None, None, [("set", "t", "\u65e5\u672c \u20ac\u00e9 \U0001F600")], []),
    ("windows-1251 GET: &#N;", "cp1251.html", "get", None, None, [("set", "t", "\u65e5\u672c \u20ac")], []),
    ("windows-1251 multipart: &#N;", "cp1251.html", "multi", None, None, [("set", "t", "\u65e5 \u00ff")], []),
]

FILES = {
    "upload.txt": b"hello upload\r\nline 2\n",
    "binary.bin": bytes(range(256)) * 300,  # larger than one write buffer
    "empty.txt": b"",
}


def tool_arguments(tool, base, page, form, press, fills, files, folder):
    args = [tool, "--form", form]
    if press is not None:
        args += ["--press", press]
    for kind, name, value in fills:
        if kind == "check":
            args += ["--check", name]
        else:
            args += ["--" + kind, name + "=" + value]
    for control, file_name in files:
        args += ["--attach", control + "=" + os.path.join(folder, file_name)]
    return args + ["--submit", base + "/browser/" + page]


def main():
    tool, port, folder = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    base = "http://127.0.0.1:" + port
    os.makedirs(folder, exist_ok=True)
    for name, data in FILES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    failed = False
    with open(os.path.join(folder, "cases.jsonl"), "w") as out:
        for name, page, form, press, button, fills, files in CASES:
            args = tool_arguments(tool, base, page, form, press, fills, files, folder)
            run = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
            if run.returncode != 0:
                print("tool failed for %r: %s" % (name, run.stderr.decode(errors="replace")))
                failed = True
                continue
            with urllib.request.urlopen(base + "/_records", timeout=30) as answer:
                sent = json.loads(answer.read())[-1]
            headers = {key.lower(): value for key, value in sent["headers"]}
            out.write(json.dumps({
                "name": name, "page": page, "form": form, "button": button,
                "fills": [list(step) for step in fills],
                "files": [[control, os.path.join(folder, file_name)] for control, file_name in files],
                "method": sent["method"], "target": sent["target"],
                "contentType": headers.get("content-type", ""),
                "bodyHex": sent["body"].encode("latin-1").hex(),
            }) + "\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
