#!/usr/bin/env python3
"""The forms of many web archives on Dask distributed: each archive is a task
that runs `pelmet --warc --jsonl` on a worker, one tool process a worker at
a time, and the lines come back archive after archive in the order given.

  warc_dask.py [--workers N | --scheduler ADDRESS] [--pelmet PATH]
               [--files-from LIST] [WARC...] [-- PELMET_OPTIONS...]

--workers N starts a cluster of N worker processes on this machine (the
default: 2); --scheduler ADDRESS (tcp://host:8786) uses a running
cluster's, whose workers must reach the archives by the same paths and run
the tool by the same PATH (default: pelmet on each worker's PATH). The
lines go to standard output, the tool's warnings and errors to standard
error, each archive's after the archive's lines; the exit status is the
highest of the archives' runs. A few tasks a worker are in flight at a
time, so that the lines waiting to be written stay few however many
archives there are.
"""
import argparse
import subprocess
import sys

from distributed import Client, LocalCluster


def describe_archive(pelmet, archive, options):
    """Runs on a worker: the tool's lines, warnings and status for one archive."""
    run = subprocess.run([pelmet, "--warc", "--jsonl", *options, "--", archive], capture_output=True)
    return run.returncode, run.stdout, run.stderr


def describe_archives(client, pelmet, archives, options, out, err, per_worker=2):
    """Sends each archive to the cluster as a task and writes the results in
    the archives' order; returns the highest exit status."""
    window = max(1, per_worker * sum(client.nthreads().values()))
    in_flight = []
    status = 0
    archives = iter(archives)
    while True:
        while len(in_flight) < window:
            archive = next(archives, None)
            if archive is None:
                break
            in_flight.append(client.submit(describe_archive, pelmet, archive, options, pure=False))
        if not in_flight:
            return status
        code, lines, warnings = in_flight.pop(0).result()
        out.write(lines)
        out.flush()
        err.write(warnings)
        err.flush()
        status = max(status, code)


def archive_names(args):
    names = list(args.archives)
    if args.files_from:
        with open(args.files_from, encoding="utf-8") if args.files_from != "-" else sys.stdin as listed:
            names += [line.rstrip("\r\n") for line in listed if line.strip()]
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--workers", type=int, default=2, help="worker processes of a cluster on this machine")
    where.add_argument("--scheduler", help="a running cluster's scheduler address, tcp://host:8786")
    parser.add_argument("--pelmet", default="pelmet", help="the tool, as the workers run it")
    parser.add_argument("--files-from", help="also the archives this file names, one a line (- standard input)")
    parser.add_argument("archives", nargs="*", help="web archives, .warc or .warc.gz")
    arguments, options = sys.argv[1:], []
    if "--" in arguments:
        at = arguments.index("--")
        arguments, options = arguments[:at], arguments[at + 1:]
    args = parser.parse_args(arguments)
    archives = archive_names(args)
    if not archives:
        parser.error("no archive given")
    out, err = sys.stdout.buffer, sys.stderr.buffer
    if args.scheduler:
        with Client(args.scheduler) as client:
            return describe_archives(client, args.pelmet, archives, options, out, err)
    # One thread a worker: each task is a tool process, which uses the
    # machine's processors itself.
    with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        return describe_archives(client, args.pelmet, archives, options, out, err)


if __name__ == "__main__":
    sys.exit(main())
