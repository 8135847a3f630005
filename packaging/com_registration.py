#!/usr/bin/env python3
"""Writes the registry entries of Pelmet.dll's own registration as WiX
RegistryValue elements, an include file for Pelmet.wxs.

Usage: com_registration.py TYPELIB_DIR OUTPUT.wxi

TYPELIB_DIR is dll of one build tree (build-win32 or build-win64),
where widl wrote the type libraries the DLL embeds. Identifiers, names,
versions and the platform come from those libraries, so the packages register
exactly what `regsvr32 Pelmet.dll` of that build registers:

- per class: CLSID\\{clsid} (described by its type library's help string),
  its InprocServer32 (the installed file, threading model), ProgID and
  TypeLib, and the ProgID key naming the class;
- per type library: TypeLib\\{libid}\\<version> with its help string, FLAGS,
  HELPDIR and the file (with its resource number but for the first) under
  the neutral locale 0 and the platform;
- per interface the library registration files (dual, dispatch and
  oleautomation interfaces): Interface\\{iid} with its name, the automation
  marshaller as proxy/stub and the library.

The include expects these preprocessor variables where it is included:
DllFile (Id of the File element of the DLL), HelpDir (its folder, without a
trailing backslash) and OwnsTypeLibKeys (yes or no). The type library's
version key is shared by the 32- and 64-bit registry views, so in a package
that carries both DLLs only one component owns its help string, FLAGS and
HELPDIR; each component files its own platform's path there.
"""
import os
import re
import sys
from xml.sax.saxutils import quoteattr

# The type library reader lives with the interface definitions it reads.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "dll", "idl"))
import type_library as typelib  # noqa: E402

# The creatable classes: ProgID, the type library that describes the class
# (as widl names it in dll), the class in it, the threading model.
# A further class is one more line.
CLASSES = [
    ("Pelmet.HTMLForm", "pelmet.tlb", "HTMLForm", "Apartment"),
    ("Pelmet.WebClient", "web_client.tlb", "WebClient", "Apartment"),
]

# Pelmet.rc.in embeds each library as a TYPELIB resource; a library is found
# by the DLL's path, followed by \N for any resource N but the first.
RESOURCES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                         "dll", "Pelmet.rc.in")

# Pelmet.dll files its type libraries under the neutral locale (see
# RegisterTypeLibNeutral in dll/registration.cpp).
REGISTERED_LOCALE = 0

# The automation marshaller's proxy/stub classes, as RegisterTypeLib files them.
PS_AUTOMATION_INTERFACE = "{00020424-0000-0000-C000-000000000046}"
PS_DISPATCH = "{00020420-0000-0000-C000-000000000046}"

DLL = "[#$(var.DllFile)]"
HELPDIR = "$(var.HelpDir)"


def msi_text(value):
    """A literal string in a Formatted column of the Registry table."""
    value = value.replace("[", "\x00").replace("]", "[\\]]").replace("\x00", "[\\[]")
    # A leading "#" would make a number of it; "##" stands for one "#".
    return "#" + value if value.startswith("#") else value


def registered_interfaces(library):
    """The interfaces RegisterTypeLib files, with their proxy/stub class."""
    for info in library.types:
        if info.kind == typelib.TKIND_DISPATCH or (
                info.kind == typelib.TKIND_INTERFACE and info.flags & typelib.TYPEFLAG_FOLEAUTOMATION):
            dual = info.kind == typelib.TKIND_INTERFACE or info.flags & typelib.TYPEFLAG_FDUAL
            yield info, PS_AUTOMATION_INTERFACE if dual else PS_DISPATCH


def library_path(file, dll):
    """The registered path of a library: the DLL and its resource."""
    text = open(RESOURCES, encoding="utf-8").read()
    for number, name in re.findall(r'^\s*(\d+)\s+TYPELIB\s+"([^"]+)"', text, re.M):
        if name == file:
            return dll if number == "1" else f"{dll}\\{number}"
    raise KeyError(f"{RESOURCES} embeds no {file}")


def entries(typelib_dir, dll=DLL, help_dir=HELPDIR, text=msi_text):
    """(key under Software\\Classes, value name or None, value, shared) in registration order.
    `dll` and `help_dir` stand for the DLL's path and folder, and `text`
    writes a text of the type libraries as a value: by default the package's
    placeholders, which it fills in, and its Formatted text; plain paths and
    `str` give the values a registration leaves in the registry."""
    libraries = {}
    for _, file, _, _ in CLASSES:
        if file not in libraries:
            libraries[file] = typelib.read(os.path.join(typelib_dir, file))

    out = []
    for prog_id, file, class_name, threading_model in CLASSES:
        library = libraries[file]
        info = library.type_named(class_name)
        if info.kind != typelib.TKIND_COCLASS:
            raise ValueError(f"{class_name} in {file} is not a class")
        key = f"CLSID\\{info.guid}"
        out += [
            (key, None, text(library.helpstring), False),
            (key + "\\InprocServer32", None, dll, False),
            (key + "\\InprocServer32", "ThreadingModel", threading_model, False),
            (key + "\\ProgID", None, prog_id, False),
            (key + "\\TypeLib", None, library.guid, False),
            (prog_id, None, text(library.helpstring), False),
            (prog_id + "\\CLSID", None, info.guid, False),
        ]

    for file, library in libraries.items():
        version = f"{library.major:x}.{library.minor:x}"
        key = f"TypeLib\\{library.guid}\\{version}"
        flags = library.flags | typelib.LIBFLAG_FHASDISKIMAGE
        out += [
            (key, None, text(library.helpstring), True),
            (key + "\\FLAGS", None, f"{flags:x}", True),
            (key + "\\HELPDIR", None, help_dir, True),
            (key + f"\\{REGISTERED_LOCALE:x}\\{library.syskind}", None, library_path(file, dll), False),
        ]
        for info, proxy in registered_interfaces(library):
            key = f"Interface\\{info.guid}"
            out += [
                (key, None, text(info.name), False),
                (key + "\\ProxyStubClsid", None, proxy, False),
                (key + "\\ProxyStubClsid32", None, proxy, False),
                (key + "\\TypeLib", None, library.guid, False),
                (key + "\\TypeLib", "Version", version, False),
            ]
    return out


def element(key, name, value):
    name_attribute = f" Name={quoteattr(name)}" if name else ""
    full_key = quoteattr("Software\\Classes\\" + key)
    return (f'<RegistryValue Root="HKLM" Key={full_key}{name_attribute} '
            f'Type="string" Value={quoteattr(value)}/>')


def include(typelib_dir):
    own = [e for e in entries(typelib_dir) if not e[3]]
    shared = [e for e in entries(typelib_dir) if e[3]]
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             f"<!-- Generated by packaging/com_registration.py from {typelib_dir}: do not edit. -->",
             "<Include>"]
    lines += ["  " + element(*e[:3]) for e in own]
    lines.append("<?if $(var.OwnsTypeLibKeys) = yes ?>")
    lines += ["  " + element(*e[:3]) for e in shared]
    lines += ["<?endif?>", "</Include>", ""]
    return "\n".join(lines)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    text = include(argv[1])
    with open(argv[2], "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main(sys.argv)
