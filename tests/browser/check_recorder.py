#!/usr/bin/env python3
"""Checks the browser recorder itself (not the tool): records what chromium
sends for a few pages whose requests follow plainly from the HTML standard,
and compares every record with the request that page must make.

  tests/browser/check_recorder.py

Installs what is missing (scripts/lib/browser.sh), and prints one NOTE line and
exits 0 when chromium cannot run on this host.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
from urllib.parse import urlsplit

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
BROWSER_SH = os.path.join(REPO, "scripts", "lib", "browser.sh")
UPLOADS = os.path.join(HERE, "upload")

FIXTURES = ["two_submit_buttons.html", "get_action_query.html", "multipart_upload.html", "noscript.html",
            "image_button.html"]

# A page of the check's own: a form to another host, which must be recorded
# without being sent there, and an image from that host, which must be blocked.
OWN_PAGE = "elsewhere.html"
OWN_PAGE_TEXT = """<!doctype html><meta charset="utf-8">
<form action=/x><input name=a value="b c"><button name=s value=1>Go</button></form>
<form action="http://example.com/find#top" method=post><input name=q value="\u00e4"><input type=submit></form>
<img src="http://example.com/pixel.png" alt="">
"""

URLENCODED = "application/x-www-form-urlencoded"
MULTIPART = "multipart/form-data"


def upload(name):
    with open(os.path.join(UPLOADS, name), "rb") as f:
        return f.read()


def multipart_parts():
    """The parts multipart_upload.html sends, in order: (name, file name, type, bytes)."""
    return [
        ("title", None, None, b"Quarterly report"),
        ("note", None, None, "naïve café ✓".encode()),
        ("say %22hi%22", None, None, b"quoted name"),
        ("comment", None, None, b"line one\r\nline two"),
        ("attachment", "hello.txt", "text/plain", upload("hello.txt")),
        ("second", "résumé ✓.txt", "text/plain", upload("résumé ✓.txt")),
        ("many", "hello.txt", "text/plain", upload("hello.txt")),
        ("many", "résumé ✓.txt", "text/plain", upload("résumé ✓.txt")),
        ("notify", None, None, b"on"),
        ("go", None, None, b"upload"),
    ]


def multipart_body(boundary, parts):
    body = b""
    for name, filename, content_type, data in parts:
        body += b"--" + boundary.encode() + b'\r\nContent-Disposition: form-data; name="' + name.encode() + b'"'
        if filename is not None:
            body += b'; filename="' + filename.encode() + b'"'
        body += b"\r\n"
        if content_type:
            body += b"Content-Type: " + content_type.encode() + b"\r\n"
        body += b"\r\n" + data + b"\r\n"
    return body + b"--" + boundary.encode() + b"--\r\n"


def case(page, form, submitter, how, method, url, body=b"", content_type=None, fragment=None):
    return {"key": (page, form, submitter), "how": how, "method": method, "url": url, "body": body,
            "content_type": content_type, "fragment": fragment}


# Every record the run must hold: (page, form, submitter) with how it was
# submitted and the request. A URL starting with "/" is on the page server.
CASES = [
    case("two_submit_buttons.html", 1, None, "enter", "POST", "/admin/article/7/change/",
         b"title=Hello&_save=Save", URLENCODED),
    case("two_submit_buttons.html", 1, 1, "mouse", "POST", "/admin/article/7/change/",
         b"title=Hello&_save=Save", URLENCODED),
    case("two_submit_buttons.html", 1, 2, "mouse", "POST", "/admin/article/7/change/",
         b"title=Hello&_continue=Save+and+continue", URLENCODED),
    case("get_action_query.html", 1, None, "enter", "GET", "/search?q=forms", fragment="#results"),
    case("get_action_query.html", 1, 1, "mouse", "GET", "/search?q=forms", fragment="#results"),
    case("get_action_query.html", 2, None, "enter", "POST", "/search?page=2&sort=asc", b"q=forms", URLENCODED,
         fragment="#results"),
    case("get_action_query.html", 2, 1, "mouse", "POST", "/search?page=2&sort=asc", b"q=forms", URLENCODED,
         fragment="#results"),
    case("get_action_query.html", 3, None, "requestSubmit", "GET", "/search?"),
    case("get_action_query.html", 3, 1, "mouse", "GET", "/search?empty="),
    case("multipart_upload.html", 1, None, "enter", "POST", "/upload", multipart_parts(), MULTIPART),
    case("multipart_upload.html", 1, 1, "mouse", "POST", "/upload", multipart_parts(), MULTIPART),
    case("image_button.html", 1, None, "enter", "GET", "/map?q=harbour&map.x=0&map.y=0"),
    case("image_button.html", 1, 1, "mouse", "GET", "/map?q=harbour&map.x=3&map.y=4"),
    case("image_button.html", 1, 2, "mouse", "GET", "/map?q=harbour&go=Go"),
    case("image_button.html", 1, 3, "mouse", "GET", "/map?q=harbour&x=3&y=4"),
    case("noscript.html", 1, None, "enter", "GET", "/noscript?always=1&no_js=1"),
    case("noscript.html", 1, 1, "mouse", "GET", "/noscript?always=1&no_js=1"),
    case(OWN_PAGE, 1, None, "enter", "GET", "/x?a=b+c&s=1"),
    case(OWN_PAGE, 1, 1, "mouse", "GET", "/x?a=b+c&s=1"),
    case(OWN_PAGE, 2, None, "enter", "POST", "http://example.com/find", b"q=%C3%A4", URLENCODED, fragment="#top"),
    case(OWN_PAGE, 2, 1, "mouse", "POST", "http://example.com/find", b"q=%C3%A4", URLENCODED, fragment="#top"),
]


def browser_shell(command):
    """Runs command in bash after sourcing browser.sh; returns (status, output)."""
    result = subprocess.run(["bash", "-c", f'source "{BROWSER_SH}" && {command}'], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def server_url(url):
    """The record's URL with the page server's origin taken off."""
    parts = urlsplit(url)
    if parts.hostname != "127.0.0.1":
        return url
    return parts.path + ("?" + parts.query if parts.query or url.endswith("?") else "")


def compare(want, record, failures):
    label = "%s form %s submitter %s" % want["key"]

    def expect(field, got, expected):
        if got != expected:
            failures.append(f"{label}: {field} is {got!r}, not {expected!r}")

    expect("error", record.get("error"), None)
    expect("way of submitting", record["implicit"] or record["click"], want["how"])
    expect("method", record["method"], want["method"])
    if record["method"] is None:
        return
    expect("URL", server_url(record["url"]), want["url"])
    expect("fragment", record["url_fragment"], want["fragment"])
    body = base64.b64decode(record["body_base64"])
    content_type = record["content_type"]
    if want["content_type"] == MULTIPART:
        expect("content type", content_type, f"{MULTIPART}; boundary={record['boundary']}")
        expect("body", body, multipart_body(record["boundary"] or "", want["body"]))
    else:
        expect("content type", content_type, want["content_type"])
        expect("body", body, want["body"])


def main():
    status, output = browser_shell("ensure_browser")
    if status != 0:
        note = [line for line in output.splitlines() if line.startswith("NOTE")]
        print(f"check_recorder: {note[-1] if note else 'NOTE: chromium cannot run here'}")
        return 0
    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        os.mkdir(site)
        for page in FIXTURES:
            shutil.copy(os.path.join(HERE, "pages", page), site)
        with open(os.path.join(site, OWN_PAGE), "w", encoding="utf-8") as f:
            f.write(OWN_PAGE_TEXT)
        charsets = {page: "utf-8" for page in FIXTURES + [OWN_PAGE]}
        out = os.path.join(work, "records.jsonl")
        summary_path = os.path.join(work, "summary.json")
        pages = " ".join(FIXTURES + [OWN_PAGE])
        status, output = browser_shell(
            f"PELMET_BROWSER_SECONDS=300 record_browser_requests --summary '{summary_path}' '{site}' "
            f"'{json.dumps(charsets)}' '{out}' {pages}")
        if status != 0:
            print(output, end="")
            print(f"check_recorder: the recorder failed with status {status}\ncheck_recorder: 0 passed, 1 failed")
            return 1
        with open(out, encoding="utf-8") as f:
            records = {(r["page"], r["form"], r["submitter"]): r for r in map(json.loads, f)}
        with open(summary_path, encoding="utf-8") as f:
            summary = json.load(f)

    # Each check adds what it found wrong; a check with any finding failed.
    findings = []
    for want in CASES:
        found = []
        if want["key"] in records:
            compare(want, records.pop(want["key"]), found)
        else:
            found.append("%s form %s submitter %s: not recorded" % want["key"])
        findings.append(found)
    findings.append([f"records no case expects: {sorted(records, key=str)}"] if records else [])
    findings.append([] if "http://example.com/pixel.png" in summary["blocked"] else
                    [f"the image from another host was not blocked: {summary['blocked']}"])
    escaped = [attempt for attempt in summary["proxy_attempts"] if "example.com" in attempt]
    findings.append([f"page requests reached the proxy: {escaped}"] if escaped else [])
    failures = [finding for found in findings for finding in found]
    for failure in failures:
        print(f"FAIL {failure}")
    failed = sum(1 for found in findings if found)
    print(f"check_recorder: {summary['records']} records from {summary['browser']} in {summary['seconds']} s")
    print(f"check_recorder: {len(findings) - failed} passed, {failed} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
