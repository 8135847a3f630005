#!/usr/bin/env python3
"""Prints the file version of a Windows DLL (its VS_FIXEDFILEINFO) as a.b.c.d,
the form the File table of an installer package wants.

Usage: pe_version.py FILE
"""
import struct
import sys

SIGNATURE = struct.pack("<I", 0xFEEF04BD)


def file_version(path):
    data = open(path, "rb").read()
    at = data.find(SIGNATURE)
    if at < 0:
        raise ValueError(f"{path}: no version resource")
    most, least = struct.unpack_from("<II", data, at + 8)
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    print(file_version(sys.argv[1]))
