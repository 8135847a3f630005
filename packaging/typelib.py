"""Reads from a type library file (the MSFT format widl writes) what its
registration is made of: the library's identity and each type's kind, flags,
name and identifier."""
import struct
from dataclasses import dataclass, field

# TYPEKIND values.
TKIND_INTERFACE = 3
TKIND_DISPATCH = 4
TKIND_COCLASS = 5
# TYPEFLAGS bits.
TYPEFLAG_FDUAL = 0x40
TYPEFLAG_FOLEAUTOMATION = 0x100
# LIBFLAGS bit the loader adds to every library it reads from a file.
LIBFLAG_FHASDISKIMAGE = 0x8
SYSKINDS = {0: "win16", 1: "win32", 2: "mac", 3: "win64"}

# Segment directory entries (after the header and the type offsets).
_SEG_TYPEINFO, _SEG_GUID, _SEG_NAME, _SEG_STRING = 0, 5, 7, 8
_TYPEINFO_SIZE = 0x64


@dataclass
class TypeInfo:
    kind: int
    flags: int
    name: str
    guid: str


@dataclass
class Library:
    guid: str
    name: str
    helpstring: str
    major: int
    minor: int
    lcid: int
    flags: int
    syskind: str
    types: list = field(default_factory=list)

    def type_named(self, name):
        for info in self.types:
            if info.name == name:
                return info
        raise KeyError(f"type library {self.name} has no type {name}")


def _guid_text(raw):
    d1, d2, d3 = struct.unpack_from("<IHH", raw)
    tail = raw[8:16].hex().upper()
    return f"{{{d1:08X}-{d2:04X}-{d3:04X}-{tail[:4]}-{tail[4:]}}}"


def read(path):
    data = open(path, "rb").read()
    if data[:4] != b"MSFT":
        raise ValueError(f"{path}: not a type library")
    (posguid, lcid, _lcid2, varflags, version, flags, count, helpstring, _hsc, _hc, _names,
     _chars, name_offset) = struct.unpack_from("<13i", data, 0x08)
    directory = 0x54 + (4 if varflags & 0x100 else 0) + 4 * count
    segments = [struct.unpack_from("<ii", data, directory + 16 * i) for i in range(15)]

    def guid(offset):
        return _guid_text(data[segments[_SEG_GUID][0] + offset:][:16])

    def name(offset):
        at = segments[_SEG_NAME][0] + offset
        length = data[at + 8]
        return data[at + 12:at + 12 + length].decode("latin-1")

    def string(offset):
        if offset < 0:
            return ""
        at = segments[_SEG_STRING][0] + offset
        length, = struct.unpack_from("<H", data, at)
        return data[at + 2:at + 2 + length].decode("latin-1")

    library = Library(guid=guid(posguid), name=name(name_offset), helpstring=string(helpstring),
                      major=version & 0xFFFF, minor=(version >> 16) & 0xFFFF, lcid=lcid,
                      flags=flags, syskind=SYSKINDS.get(varflags & 0xF, "unknown"))
    for i in range(count):
        base = segments[_SEG_TYPEINFO][0] + _TYPEINFO_SIZE * i
        kind, = struct.unpack_from("<i", data, base)
        type_guid, type_flags, type_name = struct.unpack_from("<3i", data, base + 0x2C)
        library.types.append(TypeInfo(kind=kind & 0xF, flags=type_flags, name=name(type_name),
                                      guid=guid(type_guid)))
    return library


if __name__ == "__main__":
    import sys
    for path in sys.argv[1:]:
        print(read(path))
