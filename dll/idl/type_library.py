"""Type library files as widl writes them (the "MSFT" format): the layout,
read once for the build step that edits a library (unname_params.py) and for
the packages, whose registration is made of what a library holds (its
identity and each type's kind, flags, name and identifier).

The layout, as far as it is read here. All numbers are little-endian 32-bit
integers unless said otherwise, all offsets are from the start of the file.

  Header, 0x54 bytes:
    0x00  magic "MSFT"
    0x08  offset of the library's GUID in the GUID table; 0x0C its locale
    0x14  its SYSKIND in the low 4 bits; bit 0x100: a help DLL is named, and
          its name's offset (4 bytes) follows the header
    0x18  version (major in the low 16 bits); 0x1C library flags
    0x20  number of type descriptions (typeinfos), N
    0x24  its help string's offset in the string table; 0x34 its name's
  then N offsets (4 bytes each, one per typeinfo; not used here), then the
  segment directory: 15 entries of 16 bytes, {offset, length, -1, 0x0F}.
  Entry 0 is the typeinfo table, 5 the GUID table, 7 the name table, 8 the
  string table.

  Typeinfo table: one 0x64-byte entry per typeinfo.
    0x00  TYPEKIND in the low 4 bits
    0x04  offset of the typeinfo's member block (meaningless when it has no
          members)
    0x18  member counts: functions in the low 16 bits, variables in the high
    0x2C  its GUID's offset; 0x30 its TYPEFLAGS; 0x34 its name's offset

  Member block: its records' total length, then one record per function
  (variables' records follow):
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

  String table entries: a 16-bit length, then the bytes.
"""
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

HEADER_LENGTH = 0x54
HEADER_VARFLAGS = 0x14
HELP_DLL_FLAG = 0x100
HEADER_TYPEINFO_COUNT = 0x20
SEGMENTS = 15
SEGMENT_ENTRY_LENGTH = 16
TYPEINFO_SEGMENT, GUID_SEGMENT, NAME_SEGMENT, STRING_SEGMENT = 0, 5, 7, 8

TYPEINFO_ENTRY_LENGTH = 0x64
TYPEINFO_MEMBERS = 0x04
TYPEINFO_MEMBER_COUNTS = 0x18
TYPEINFO_GUID = 0x2C
TYPEINFO_NAME = 0x34

NAME_LENGTH = 0x08
NAME_TEXT = 0x0C


class NotAsExpected(Exception):
    """The file does not read as the layout above."""


def read_int(data, at, fmt="<i"):
    if at < 0 or at + struct.calcsize(fmt) > len(data):
        raise NotAsExpected(f"offset {at:#x} lies outside the file")
    return struct.unpack_from(fmt, data, at)[0]


def segments(data):
    """The segment directory as (offset, length) pairs."""
    if data[:4] != b"MSFT":
        raise NotAsExpected("not a type library (no MSFT header)")
    at = HEADER_LENGTH + (4 if read_int(data, HEADER_VARFLAGS) & HELP_DLL_FLAG else 0)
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
    """Offset in the name table -> name (bytes), for every name."""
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
    """The library in the file at `path`, as its registration needs it."""
    data = open(path, "rb").read()
    directory = segments(data)
    all_names = names(data, directory[NAME_SEGMENT])
    (posguid, lcid, _lcid2, varflags, version, flags, count, helpstring, _hsc, _hc, _names,
     _chars, name_offset) = struct.unpack_from("<13i", data, 0x08)

    def guid(offset):
        return _guid_text(data[directory[GUID_SEGMENT][0] + offset:][:16])

    def string(offset):
        if offset < 0:
            return ""
        at = directory[STRING_SEGMENT][0] + offset
        length, = struct.unpack_from("<H", data, at)
        return data[at + 2:at + 2 + length].decode("latin-1")

    library = Library(guid=guid(posguid), name=all_names[name_offset].decode("latin-1"),
                      helpstring=string(helpstring), major=version & 0xFFFF, minor=(version >> 16) & 0xFFFF,
                      lcid=lcid, flags=flags, syskind=SYSKINDS.get(varflags & 0xF, "unknown"))
    for i in range(count):
        base = directory[TYPEINFO_SEGMENT][0] + TYPEINFO_ENTRY_LENGTH * i
        kind, = struct.unpack_from("<i", data, base)
        type_guid, type_flags, type_name = struct.unpack_from("<3i", data, base + TYPEINFO_GUID)
        library.types.append(TypeInfo(kind=kind & 0xF, flags=type_flags,
                                      name=all_names[type_name].decode("latin-1"), guid=guid(type_guid)))
    return library


if __name__ == "__main__":
    import sys
    for path in sys.argv[1:]:
        print(read(path))
