#!/usr/bin/env python3
"""The same job with lxml.html: parse the page, read every form's values,
url-encode them, print one query line per form."""
import sys
import urllib.parse

import lxml.html


def main():
    with open(sys.argv[1], "rb") as page:
        document = lxml.html.document_fromstring(page.read())
    out = sys.stdout
    for form in document.forms:
        out.write(urllib.parse.urlencode(form.form_values()))
        out.write("\n")


if __name__ == "__main__":
    main()
