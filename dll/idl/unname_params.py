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
is really called "a"), or a file that does not read as the layout below.

The type library format ("MSFT"), as far as it is read here. All numbers are
little-endian 32-bit integers unless said otherwise, all offsets are from the
start of the file.

  Header, 0x54 bytes:
    0x00  magic "MSFT"
    0x14  flags; bit 0x100: a help DLL is named, and its name's offset
          (4 bytes) follows the header
    0x20  number of type descriptions (typeinfos), N
  then N offsets (4 bytes each, one per typeinfo; not used here), then the
  segment directory: 15 entries of 16 bytes, {offset, length, -1, 0x0F}.
  Entry 0 is the typeinfo table, entry 7 the name table.

  Typeinfo table: one 0x64-byte entry per typeinfo.
    0x04  offset of the typeinfo's member block (meaningless when it has no
          members)
    0x18  member counts: functions in the low 16 bits, variables in the high
    0x34  offset of the typeinfo's name in the name table

  Member block: its records' total length, then one record per function
  (variables' records follow; there are none to touch):
    0x00  record length in the low 16 bits
    0x14  number of parameters P (16 bits)
    ...   optional fields, as many as the length leaves room for
    last  P parameter entries of 12 bytes each: {type, name, flags}, where
          name is an offset in the name table or -1 for no name

  Name table: one entry per distinct name (a name used by several parameters
  is stored once, so all of them hold the same offset):
    0x00  type reference, or -1
    0x04  next name in the same hash bucket
    0x08  the name's length in the low byte (a hash in the high 16 bits)
    0x0C  the name's bytes, padded to a multiple of 4
"""
import argparse
import os
import struct
import sys

PLACEHOLDER = b"a"
NO_NAME = -1

HEADER_LENGTH = 0x54
HEADER_FLAGS = 0x14
HELP_DLL_FLAG = 0x100
HEADER_TYPEINFO_COUNT = 0x20
SEGMENTS = 15
SEGMENT_ENTRY_LENGTH = 16
TYPEINFO_SEGMENT, NAME_SEGMENT = 0, 7

TYPEINFO_ENTRY_LENGTH = 0x64
TYPEINFO_MEMBERS = 0x04
TYPEINFO_MEMBER_COUNTS = 0x18
TYPEINFO_NAME = 0x34

FUNCTION_LENGTH = 0x00
FUNCTION_PARAMETER_COUNT = 0x14
FUNCTION_FIXED_LENGTH = 0x18
PARAMETER_ENTRY_LENGTH = 12
PARAMETER_NAME = 4

NAME_LENGTH = 0x08
NAME_TEXT = 0x0C


class NotAsExpected(Exception):
    pass


def read_int(data, at, fmt="<i"):
    if at < 0 or at + struct.calcsize(fmt) > len(data):
        raise NotAsExpected(f"offset {at:#x} lies outside the file")
    return struct.unpack_from(fmt, data, at)[0]


def segments(data):
    """The segment directory as (offset, length) pairs."""
    if data[:4] != b"MSFT":
        raise NotAsExpected("not a type library (no MSFT header)")
    at = HEADER_LENGTH + (4 if read_int(data, HEADER_FLAGS) & HELP_DLL_FLAG else 0)
    at += 4 * read_int(data, HEADER_TYPEINFO_COUNT)
    directory = []
    for i in range(SEGMENTS):
        offset, length, marker1, marker2 = (
            read_int(data, at + SEGMENT_ENTRY_LENGTH * i + 4 * k) for k in range(4))
        if (marker1, marker2) != (-1, 0x0F):
            raise NotAsExpected(f"segment directory entry {i} does not end in -1, 0x0F")
        directory.append((offset, length))
    if directory[TYPEINFO_SEGMENT][1] != TYPEINFO_ENTRY_LENGTH * read_int(data, HEADER_TYPEINFO_COUNT):
        raise NotAsExpected("the typeinfo table's length does not match the header's count")
    return directory


def names(data, name_segment):
    """Offset in the name table -> name, for every name."""
    start, length = name_segment
    found = {}
    offset = 0
    while offset < length:
        size = read_int(data, start + offset + NAME_LENGTH) & 0xFF
        found[offset] = bytes(data[start + offset + NAME_TEXT:start + offset + NAME_TEXT + size])
        offset += NAME_TEXT + ((size + 3) & ~3)
    if offset != length:
        raise NotAsExpected("the name table's entries overrun it")
    return found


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
