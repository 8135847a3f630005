#!/usr/bin/env python3
"""The Dask recipe (examples/warc_dask.py) gives what one run of the tool
over the same archives gives: the same lines in the same order, the same
warnings and errors, the same exit status; on a cluster of several worker
processes it starts on this machine, and on one it is given the scheduler
address of.

Usage: dask_recipe_check.py RECIPE PELMET
"""
import gzip
import os
import subprocess
import sys
import tempfile

from distributed import LocalCluster


def record(uri, html, kind="response"):
    block = b"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" + html.encode()
    header = ("WARC/1.0\r\nWARC-Type: %s\r\nWARC-Target-URI: %s\r\nWARC-Date: 2026-01-02T03:04:05Z\r\n"
              "WARC-Record-ID: <urn:uuid:%08d-0000-0000-0000-000000000000>\r\nContent-Length: %d\r\n\r\n"
              % (kind, uri, abs(hash(uri)) % 10**8, len(block)))
    return header.encode() + block + b"\r\n\r\n"


def page(number):
    return ("<form action=\"../go?p=%d\" method=post><input name=n value=\"%d\">"
            "<select name=s><option>a<option selected>b</select></form>"
            "<form id=f%d><textarea name=t>x</textarea></form>" % (number, number, number))


def make_archives(folder):
    archives = []
    for index in range(6):
        records = [record("http://site%d.test/dir/page%d.html" % (index, n), page(n)) for n in range(index * 5, index * 5 + 5)]
        if index == 2:  # one broken record: a warning in its place
            records.insert(2, record("http://site2.test/broken", page(99)).replace(b"Content-Length: ", b"Content-Length: 9"))
        path = os.path.join(folder, "crawl-%d.warc%s" % (index, ".gz" if index % 2 == 0 else ""))
        with open(path, "wb") as out:
            for one in records:
                out.write(gzip.compress(one) if index % 2 == 0 else one)
        archives.append(path)
    archives.insert(3, os.path.join(folder, "missing.warc.gz"))  # an error of status 2 in its place
    return archives


def run(command):
    done = subprocess.run(command, capture_output=True, timeout=240)
    return done.returncode, done.stdout, done.stderr.decode().splitlines()


def check(label, got, expected):
    if got != expected:
        sys.exit("%s: the recipe gave status %d, %d lines, %r; the tool alone status %d, %d lines, %r"
                 % (label, got[0], got[1].count(b"\n"), got[2], expected[0], expected[1].count(b"\n"), expected[2]))


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    recipe, pelmet = argv[1:]
    with tempfile.TemporaryDirectory() as folder:
        archives = make_archives(folder)
        expected = run([pelmet, "--warc", "--jsonl", *archives])
        # Status 2 for the missing archive; its error and the broken record's warning.
        if expected[0] != 2 or expected[1].count(b"\n") < 40 or len(expected[2]) != 2:
            sys.exit("the tool alone gave an unexpected run: status %d, %d lines, %r"
                     % (expected[0], expected[1].count(b"\n"), expected[2]))
        python = sys.executable
        check("a local cluster of 3 workers",
              run([python, recipe, "--workers", "3", "--pelmet", pelmet, *archives]), expected)
        listed = os.path.join(folder, "archives.txt")
        with open(listed, "w") as out:
            out.write("\n".join(archives) + "\n")
        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
            check("a cluster by its scheduler address",
                  run([python, recipe, "--scheduler", cluster.scheduler_address, "--pelmet", pelmet,
                       "--files-from", listed]), expected)
    print("the recipe's lines, warnings and status are the tool's, on 3 local workers and by scheduler address")


if __name__ == "__main__":
    main(sys.argv)
