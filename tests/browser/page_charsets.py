#!/usr/bin/env python3
"""Prints the charsets map record_requests.js takes for page files, so that
chromium reads each page in the encoding the tool reads it in: a page with a
byte-order mark or a <meta> charset in its first 1,024 bytes is left to
them (not in the map); any other is served as UTF-8, the tool's default.

  page_charsets.py ROOT PAGE...
"""
import json
import re
import sys

META_CHARSET = re.compile(rb"<meta[^>]*charset", re.IGNORECASE)


def main():
    root, pages = sys.argv[1], sys.argv[2:]
    charsets = {}
    for page in pages:
        with open("%s/%s" % (root, page), "rb") as f:
            head = f.read(1024)
        if head.startswith((b"\xef\xbb\xbf", b"\xff\xfe", b"\xfe\xff")) or META_CHARSET.search(head):
            continue
        charsets[page] = "utf-8"
    json.dump(charsets, sys.stdout, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
