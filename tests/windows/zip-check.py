#!/usr/bin/env python3
"""The Windows zip as a user unpacks it: one folder with the two programs and the two text files
for users (no developers' README.md, no Debian copyright file), both texts with Windows line ends
throughout, as Notepad needs them.

README.txt, the only guide a Windows user gets, names every command and every option the
program's --help lists; the Linux build's program, when given, is asked for that list.

    zip-check.py zentrovia-<version>-windows-x64.zip [LINUX-PROGRAM]
"""
import re
import subprocess
import sys
import zipfile

EXPECTED = [
    "zentrovia-2.14.0.22-windows-x64/",
    "zentrovia-2.14.0.22-windows-x64/LICENSES.txt",
    "zentrovia-2.14.0.22-windows-x64/README.txt",
    "zentrovia-2.14.0.22-windows-x64/zentrovia.com",
    "zentrovia-2.14.0.22-windows-x64/zentrovia.exe",
]
# The first lines of each text, as they must read.
OPENINGS = {
    "README.txt": b"Zentrovia 2.14.0.22\r\n===================\r\n\r\nZentrovia is a calculator",
    "LICENSES.txt": b"Zentrovia\r\n---------\r\n\r\nCopyright 2014-2026 Vandrel\r\n\r\nAll rights reserved.",
}
# A notice each of the libraries the programs are linked with must bring along.
NOTICES = [
    b"\r\nGeographicLib, linked statically\r\n",
    b"Copyright (c) 2008-2022, Charles Karney",
    b"\r\nThe mingw-w64 runtime and winpthreads, linked statically\r\n",
    b"\r\nThe GCC runtime (libgcc, libstdc++), linked statically\r\n",
    b"\r\nCopyright 2009-2016 the mingw-w64 project\r\n",
    b"GCC is Copyright (C) 1986,",
    b"GNU GENERAL PUBLIC LICENSE\r\n                       Version 3, 29 June 2007",
    b"GCC RUNTIME LIBRARY EXCEPTION",
]
# The fields of Debian's copyright files and their packaging notes, which are no licence text.
NOT_NOTICES = [b"Format:", b"Files:", b"License:", b"LicenseRef", b"Upstream-", b"debian/",
               b"changelog", b"packaged for Debian"]


def commands_and_options(program):
    """The commands of the usage lines and the long options of the program's --help."""
    text = subprocess.run([program, "--help"], check=True, capture_output=True, text=True).stdout
    commands = re.findall(r"^ +zentrovia \[OPTIONS\] ([a-z]+) ", text, re.M)
    options = re.findall(r"(?<![\w-])--[a-z][a-z-]*", text)
    if len(commands) < 2 or len(options) < 2:
        raise SystemExit(f"zip: no commands or options found in the --help of {program}")
    return sorted(set(commands)), sorted(set(options))


def missing_from_readme(readme, program):
    commands, options = commands_and_options(program)
    text = readme.decode("ascii", "replace")
    missing = [c for c in commands if not re.search(rf"\[OPTIONS\] {c} ", text)]
    missing += [o for o in options if not re.search(rf"{o}(?![\w-])", text)]
    return [f"README.txt does not name {m}" for m in missing]


def main(path, program=None):
    faults = []
    with zipfile.ZipFile(path) as z:
        names = sorted(z.namelist())
        if names != EXPECTED:
            faults.append(f"entries {names}")
        for name, opening in OPENINGS.items():
            try:
                data = z.read(EXPECTED[0] + name)
            except KeyError:
                continue
            if name == "README.txt" and program:
                faults += missing_from_readme(data, program)
            if not data.startswith(opening):
                faults.append(f"{name} begins {data[:len(opening)]!r}")
            if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
                faults.append(f"{name}: a line end that is not CR LF")
        try:
            licences = z.read(EXPECTED[0] + "LICENSES.txt")
            faults += [f"LICENSES.txt lacks {n!r}" for n in NOTICES if n not in licences]
            faults += [f"LICENSES.txt holds {n!r}" for n in NOT_NOTICES if n in licences]
        except KeyError:
            pass
    for f in faults:
        print(f"zip: {f}")
    if faults:
        sys.exit(1)
    print("zip: the programs, README.txt and LICENSES.txt, CR LF throughout")


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    main(*sys.argv[1:])
