#!/usr/bin/env python3
"""Removes the placeholder names widl gives unnamed parameters in a type library.

Usage: unname_params.py library.tlb

widl cannot leave a parameter without a name and writes "a" for one declared
without; Pelmet's property puts and results carry no names, so every
parameter whose name is that placeholder gets "no name" (-1) instead.
"""
import struct
import sys

PLACEHOLDER = b"a"


def main(path):
    data = bytearray(open(path, "rb").read())
    if data[:4] != b"MSFT":
        sys.exit(f"{path}: not a type library")
    varflags, = struct.unpack_from("<i", data, 0x14)
    count, = struct.unpack_from("<i", data, 0x20)
    pos = 0x54 + (4 if varflags & 0x100 else 0) + 4 * count
    segments = [struct.unpack_from("<ii", data, pos + 16 * i) for i in range(15)]
    typeinfo_tab, name_tab = segments[0], segments[7]

    placeholder = None
    offset = 0
    while offset < name_tab[1]:
        length = data[name_tab[0] + offset + 8]
        name = bytes(data[name_tab[0] + offset + 12:name_tab[0] + offset + 12 + length])
        if name == PLACEHOLDER:
            placeholder = offset
        offset += 12 + ((length + 3) & ~3)
    if placeholder is None:
        return

    changed = 0
    for i in range(count):
        base = typeinfo_tab[0] + 0x64 * i
        mem_offset, = struct.unpack_from("<i", data, base + 4)
        elements, = struct.unpack_from("<i", data, base + 0x18)
        funcs = elements & 0xFFFF
        if mem_offset < 0 or funcs == 0:
            continue
        record = mem_offset + 4
        for _ in range(funcs):
            size = struct.unpack_from("<i", data, record)[0] & 0xFFFF
            args = struct.unpack_from("<h", data, record + 0x14)[0]
            for a in range(args):
                name_at = record + size - 12 * (args - a) + 4
                if struct.unpack_from("<i", data, name_at)[0] == placeholder:
                    struct.pack_into("<i", data, name_at, -1)
                    changed += 1
            record += size
    open(path, "wb").write(data)


if __name__ == "__main__":
    main(sys.argv[1])
