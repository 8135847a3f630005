#!/usr/bin/env python3
"""Pelmet's registry entries in a Wine prefix, for the package tests.

Reads the prefix's system.reg (stop the prefix's wineserver first, so that it
is written out). Keys are physical paths under HKEY_LOCAL_MACHINE: the 32-bit
view of the class keys is Software\\Classes\\Wow6432Node. Key and value names
are written in lower case (the registry ignores their case), values as they are.

  wine_registry.py snapshot PREFIX
      every key under Software\\Classes that names an identifier of
      dll/idl/ids.idl or a ProgID Pelmet.*, and its values: one line per
      key ("KEY") and per value ("KEY<TAB>NAME=VALUE", NAME @ for the default)
  wine_registry.py products PREFIX UPGRADE_CODE
      the products Windows Installer has registered under the upgrade code,
      one line each: PRODUCT_CODE<TAB>DisplayName<TAB>DisplayVersion
  wine_registry.py expected PREFIX SNAPSHOT (WRITER TYPELIB_DIR DLL)...
      the snapshot the registrations leave in PREFIX, from the values
      packaging/com_registration.py gives for the DLL at DLL (Windows path)
      whose type libraries widl wrote to TYPELIB_DIR, each as WRITER writes
      it (see `views` below): native (a 64-bit process), process (a 32-bit
      process) or package (a package's 32-bit component). A value that two
      registrations write to one key (the type libraries' own, which both
      bitnesses share) is owned by either: the expected value is whichever
      of theirs SNAPSHOT holds, else the first's
  wine_registry.py as-32bit-windows SNAPSHOT
      the snapshot of a 64-bit registration as the 32-bit DLL's registration
      at the same path leaves 32-bit Windows: one registry view, win32
  wine_registry.py package PACKAGE.msi PROGRAM_FILES
      the entries of a package's Registry table, in the form of a snapshot,
      as it writes them on 32-bit Windows with Program Files at PROGRAM_FILES
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLASSES = "software\\classes\\"
WOW = "wow6432node\\"


def identifiers():
    text = open(os.path.join(ROOT, "dll", "idl", "ids.idl")).read()
    return {g.lower() for g in re.findall(r"^#define\s+\w+\s+([0-9a-fA-F-]{36})\s*$", text, re.M)}


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            i += 1
            out.append({"n": "\n", "r": "\r", "t": "\t", "0": "\0"}.get(text[i], text[i]))
        else:
            out.append(text[i])
        i += 1
    return "".join(out)


def read_keys(prefix):
    """{lower-case key path: {lower-case value name: value text}} of system.reg."""
    keys, current, pending = {}, None, ""
    with open(os.path.join(prefix, "system.reg"), encoding="utf-8", errors="replace") as reg:
        for line in reg:
            line = pending + line.rstrip("\n")
            if line.endswith("\\") and not line.startswith("["):
                pending = line[:-1]  # value continued on the next line
                continue
            pending = ""
            if line.startswith("["):
                name = line[1:line.rindex("]")]
                current = keys.setdefault(unescape(name).lower(), {})
            elif current is not None and (line.startswith('"') or line.startswith("@")):
                if line.startswith("@"):
                    name, rest = "@", line[2:]
                else:
                    end = re.match(r'"((?:[^"\\]|\\.)*)"=', line)
                    name, rest = unescape(end.group(1)).lower(), line[end.end():]
                if rest.startswith('"') and rest.endswith('"'):
                    rest = unescape(rest[1:-1])
                current[name] = rest
    return keys


def ours(key, ids):
    if not key.startswith(CLASSES):
        return False
    rest = key[len(CLASSES):]
    if rest.startswith(WOW):
        rest = rest[len(WOW):]
    return rest.startswith("pelmet.") or any("{" + i + "}" in key for i in ids)


def snapshot(prefix):
    ids = identifiers()
    lines = []
    for key, values in read_keys(prefix).items():
        if ours(key, ids):
            lines.append(key)
            lines += [f"{key}\t{name}={value}" for name, value in values.items()]
    return sorted(lines)


def packed(guid):
    """The form Windows Installer keys its registry entries by."""
    g = guid.strip("{}").replace("-", "").upper()
    swapped = "".join(g[i + 1] + g[i] for i in range(16, 32, 2))
    return g[7::-1] + g[11:7:-1] + g[15:11:-1] + swapped


def products(prefix, upgrade_code):
    keys = read_keys(prefix)
    members = set()
    for base in ("software\\classes\\installer\\upgradecodes\\",
                 "software\\microsoft\\windows\\currentversion\\installer\\upgradecodes\\"):
        members |= {name.upper() for name in keys.get(base + packed(upgrade_code).lower(), {})
                    if name != "@"}
    out = []
    uninstall = "software\\microsoft\\windows\\currentversion\\uninstall\\"
    for key, values in keys.items():
        if key.startswith(uninstall) and key.count("\\") == uninstall.count("\\"):
            code = key[len(uninstall):]
            if re.fullmatch(r"\{[0-9a-f-]{36}\}", code) and packed(code) in members:
                out.append(f"{code.upper()}\t{values.get('displayname', '')}\t{values.get('displayversion', '')}")
    # A product known under the upgrade code but not to Add/Remove programs.
    listed = {packed(line.split("\t")[0]) for line in out}
    out += [f"(packed {m} without an uninstall entry)" for m in sorted(members - listed)]
    return sorted(out)


def split(line):
    key, _, value = line.partition("\t")
    return key, value


def wow64_children(prefix):
    """The keys right under Software\\Classes\\Wow6432Node that a fresh prefix
    has: (links to the 64-bit view, keys of the 32-bit view), by lower-case
    name. A key is known by any key under it, as system.reg lists only keys
    that hold values or nothing; Pelmet's own are left out, as a fresh prefix
    has none."""
    ids = identifiers()
    links, keys = set(), set()
    for key, values in read_keys(prefix).items():
        if key.startswith(CLASSES + WOW) and key.count("\\") >= 3 and not ours(key, ids):
            first = key.split("\\")[3]
            (links if key.count("\\") == 3 and "symboliclinkvalue" in values else keys).add(first)
    return links, keys - links


def views(prefix):
    """Where Wine files a key under Software\\Classes, by who writes it: a
    function from the key to the keys written.
    - native, a 64-bit process: where it names it;
    - process, a 32-bit process: under Wow6432Node where the prefix has
      the key's first part there (CLSID, Interface), else where it names it
      (a ProgID); a link there (TypeLib) leads back to the shared key;
    - package, a 32-bit component of a package that the 64-bit installer
      writes: under Wow6432Node, named so, but for links.
    A process's RegisterTypeLib files each interface in both views."""
    links, keys = wow64_children(prefix)

    def first(key):
        return key.split("\\")[0].lower()

    def both_for_interfaces(view):
        return lambda key: sorted({view(key), key, WOW + key}) if first(key) == "interface" else [view(key)]

    def process(key):
        return WOW + key if first(key) in keys and first(key) not in links else key

    def package(key):
        return [key if first(key) in links else WOW + key]

    return {"native": both_for_interfaces(lambda key: key), "process": both_for_interfaces(process),
            "package": package}


def expected(prefix, actual, registrations):
    """The snapshot `registrations`, (writer, type library folder, DLL), leave in the prefix."""
    sys.path.insert(0, os.path.join(ROOT, "packaging"))
    import com_registration
    filed = views(prefix)
    candidates = {}
    for writer, typelib_dir, dll in registrations:
        help_dir = dll.rsplit("\\", 1)[0]
        for key, name, value, _ in com_registration.entries(typelib_dir, dll, help_dir, str):
            for written in filed[writer](key):
                values = candidates.setdefault(((CLASSES + written).lower(), (name or "@").lower()), [])
                if value not in values:
                    values.append(value)
    held = {}
    for line in actual:
        key, value = split(line)
        if value:
            name, _, data = value.partition("=")
            held[(key, name)] = data
    # Every key holds a value, so each has a line of its own.
    out = {key for key, _ in candidates}
    for (key, name), values in candidates.items():
        value = held.get((key, name))
        out.add(f"{key}\t{name}={value if value in values else values[0]}")
    return sorted(out)


def as_32bit_windows(lines):
    out = set()
    for line in lines:
        key, value = split(line)
        if key.startswith(CLASSES + WOW):
            continue
        key = re.sub(r"\\0\\win64$", r"\\0\\win32", key)
        out.add(key + ("\t" + value if value else ""))
    return sorted(out)


def msi_table(package, table):
    import subprocess
    text = subprocess.run(["msiinfo", "export", package, table], check=True, capture_output=True,
                          text=True).stdout
    rows = [line.rstrip("\r").split("\t") for line in text.splitlines()]
    columns = rows[0]
    return [dict(zip(columns, row)) for row in rows[3:]]


def package_registry(package, program_files):
    """The entries of an installer package's Registry table as it writes them
    on 32-bit Windows with Program Files at `program_files`."""
    folders = {"ProgramFilesFolder": program_files.rstrip("\\") + "\\"}
    directories = {row["Directory"]: row for row in msi_table(package, "Directory")}

    def folder(name):
        if name in folders:
            return folders[name]
        row = directories[name]
        default = row["DefaultDir"].split(":")[-1].split("|")[-1]
        return folder(row["Directory_Parent"]) + ("" if default == "." else default + "\\")

    components = {row["Component"]: row for row in msi_table(package, "Component")}
    files = {row["File"]: folder(components[row["Component_"]]["Directory_"]) + row["FileName"].split("|")[-1]
             for row in msi_table(package, "File")}

    def formatted(text):
        def one(match):
            inner = match.group(1)
            if inner.startswith("#"):
                return files[inner[1:]]
            if inner.startswith("\\"):
                return inner[1:]
            return folder(inner)
        return re.sub(r"\[([^\[\]]+|\\.)\]", one, text)

    out = set()
    for row in msi_table(package, "Registry"):
        if row["Root"] != "2":
            raise ValueError(f"{package}: registry root {row['Root']} is not HKEY_LOCAL_MACHINE")
        key = formatted(row["Key"]).lower()
        out.add(key)
        out.add(f"{key}\t{(row['Name'] or '@').lower()}={formatted(row['Value'])}")
    return sorted(out)


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "snapshot" and len(argv) == 3:
        result = snapshot(argv[2])
    elif command == "products" and len(argv) == 4:
        result = products(argv[2], argv[3])
    elif command == "expected" and len(argv) >= 7 and (len(argv) - 4) % 3 == 0:
        registrations = [tuple(argv[i:i + 3]) for i in range(4, len(argv), 3)]
        if any(writer not in ("native", "process", "package") for writer, _, _ in registrations):
            sys.exit(__doc__)
        result = expected(argv[2], open(argv[3]).read().splitlines(), registrations)
    elif command == "as-32bit-windows" and len(argv) == 3:
        result = as_32bit_windows(open(argv[2]).read().splitlines())
    elif command == "package" and len(argv) == 4:
        result = package_registry(argv[2], argv[3])
    else:
        sys.exit(__doc__)
    for line in result:
        print(line)


if __name__ == "__main__":
    main(sys.argv)
