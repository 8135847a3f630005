#!/usr/bin/env python3
"""The same job with lxml.html: parse each page given, read every form's
values, url-encode them, print one query line per form."""
import sys
import urllib.parse

import lxml.html


def main():
    out = sys.stdout
    for name in sys.argv[1:]:
        with open(name, "rb") as page:
            document = lxml.html.document_fromstring(page.read())
        for form in document.forms:
            out.write(urllib.parse.urlencode(form.form_values()))
            out.write("\n")


if __name__ == "__main__":
    main()
