#!/usr/bin/env python3
"""Removes the placeholder names widl gives unnamed parameters in a type library.

Usage: unname_params.py --expect COUNT library.tlb

widl gives a result parameter ([out, retval]) declared without a name the
name "a" (other unnamed parameters it leaves unnamed); Pelmet's results carry
no names, so every parameter whose name is that placeholder gets "no name"
(-1) instead, as the interfaces declare them.

COUNT is how many such parameters the interfaces in the library have.
Anything else fails, and the library is removed so that the next build runs
widl again: no placeholder at all (widl now writes another one, or nothing is
unnamed any more), a different count (the interfaces changed, or a parameter
is really called "a"), or a file that does not read as the layout of
type_library.py.
"""
import argparse
import os
import struct
import sys

from type_library import (NAME_SEGMENT, TYPEINFO_ENTRY_LENGTH, TYPEINFO_MEMBER_COUNTS, TYPEINFO_MEMBERS,
                          TYPEINFO_NAME, TYPEINFO_SEGMENT, NotAsExpected, names, read_int, segments)

PLACEHOLDER = b"a"
NO_NAME = -1

FUNCTION_LENGTH = 0x00
FUNCTION_PARAMETER_COUNT = 0x14
FUNCTION_FIXED_LENGTH = 0x18
PARAMETER_ENTRY_LENGTH = 12
PARAMETER_NAME = 4


def parameter_name_slots(data, typeinfo_segment):
    """(typeinfo name offset, file offset of a parameter's name) for every parameter."""
    start, length = typeinfo_segment
    for entry in range(start, start + length, TYPEINFO_ENTRY_LENGTH):
        functions = read_int(data, entry + TYPEINFO_MEMBER_COUNTS) & 0xFFFF
        variables = read_int(data, entry + TYPEINFO_MEMBER_COUNTS) >> 16 & 0xFFFF
        if functions == 0:
            continue
        typeinfo_name = read_int(data, entry + TYPEINFO_NAME)
        block = read_int(data, entry + TYPEINFO_MEMBERS)
        records_length = read_int(data, block)
        record = block + 4
        for _ in range(functions):
            size = read_int(data, record + FUNCTION_LENGTH) & 0xFFFF
            parameters = read_int(data, record + FUNCTION_PARAMETER_COUNT, "<h")
            if FUNCTION_FIXED_LENGTH + PARAMETER_ENTRY_LENGTH * parameters > size:
                raise NotAsExpected(f"a function record at {record:#x} is too short for its parameters")
            first = record + size - PARAMETER_ENTRY_LENGTH * parameters
            for p in range(parameters):
                yield typeinfo_name, first + PARAMETER_ENTRY_LENGTH * p + PARAMETER_NAME
            record += size
        used = record - (block + 4)
        if used > records_length or (variables == 0 and used != records_length):
            raise NotAsExpected(f"function records at {block:#x} take {used} bytes of {records_length}")


def unname(data, expected):
    directory = segments(data)
    all_names = names(data, directory[NAME_SEGMENT])
    placeholder = {offset for offset, name in all_names.items() if name == PLACEHOLDER}
    if not placeholder:
        raise NotAsExpected(f"no parameter is named {PLACEHOLDER.decode()!r}: "
                            "did widl change its placeholder name?")
    per_interface = {}
    for typeinfo_name, slot in parameter_name_slots(data, directory[TYPEINFO_SEGMENT]):
        if read_int(data, slot) in placeholder:
            struct.pack_into("<i", data, slot, NO_NAME)
            interface = all_names.get(typeinfo_name, b"?").decode()
            per_interface[interface] = per_interface.get(interface, 0) + 1
    changed = sum(per_interface.values())
    if changed != expected:
        found = ", ".join(f"{name} {count}" for name, count in per_interface.items()) or "none"
        raise NotAsExpected(f"{changed} parameters named {PLACEHOLDER.decode()!r} ({found}) "
                            f"where {expected} were expected: if the interfaces changed, "
                            "change the count in dll/CMakeLists.txt")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--expect", type=int, required=True,
                        help="how many parameters should carry the placeholder")
    parser.add_argument("library")
    args = parser.parse_args()
    with open(args.library, "rb") as f:
        data = bytearray(f.read())
    try:
        unname(data, args.expect)
    except NotAsExpected as problem:
        os.remove(args.library)
        sys.exit(f"{args.library}: {problem}")
    with open(args.library, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
