#!/usr/bin/env python3
"""What Explorer and the loader see in the two programs' files, without running them: no symbols
or debug sections, each program's own name in its version resource, the file version and the
product's release (2.14, what Explorer shows as the product version), an icon picture for each size Windows asks for (100 to 250 % scaling, and
Explorer's large icons) and the supported Windows releases in the manifest.

    executable-check.py zentrovia.exe zentrovia.com
"""
import os
import struct
import sys


def sections(data):
    """The section names of a PE file and its COFF symbol table's offset (0: none)."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit("not a PE file")
    count, = struct.unpack_from("<H", data, pe + 6)
    symbols, = struct.unpack_from("<I", data, pe + 12)
    optional, = struct.unpack_from("<H", data, pe + 20)
    table = pe + 24 + optional
    names = [data[table + 40 * i:table + 40 * i + 8].rstrip(b"\0").decode() for i in range(count)]
    return names, symbols


def utf16(text):
    return text.encode("utf-16-le")


# The icon's pictures are stored as PNG: each one's header IHDR with its width and height.
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
# The fixed part of the version resource: its signature, then the file and the product version.
FIXED_INFO = 0xFEEF04BD
VERSION = (2, 14, 0, 22)
# The manifest's Windows 10 and 11 entry, and Windows 7's.
SUPPORTED_OS = [b'<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>',
                b'<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>']


def check(path, own_name, other_name):
    data = open(path, "rb").read()
    faults = []
    names, symbols = sections(data)
    # Long section names ("/4") are how the linker writes .debug_info and its kin.
    kept = [n for n in names if n.startswith(".debug") or n.startswith("/")]
    if kept or symbols:
        faults.append(f"not stripped: sections {kept}, symbol table at {symbols}")
    # The version resource's OriginalFilename value, in UTF-16 as windres stores it.
    if utf16("OriginalFilename") + b"\0\0" + utf16(own_name) not in data:
        faults.append(f"OriginalFilename is not {own_name}")
    if utf16(other_name) in data:
        faults.append(f"names {other_name}")
    for size in ICON_SIZES:
        if b"IHDR" + struct.pack(">II", size, size) not in data:
            faults.append(f"no {size}-pixel icon")
    fixed = data.find(struct.pack("<I", FIXED_INFO))
    if fixed < 0:
        faults.append("no version resource")
    else:
        ms, ls, pms, pls = struct.unpack_from("<4I", data, fixed + 8)
        file_version = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        product_version = (pms >> 16, pms & 0xFFFF, pls >> 16, pls & 0xFFFF)
        if file_version != VERSION or product_version != VERSION[:2] + (0, 0):
            faults.append(f"file version {file_version}, product version {product_version}")
    # Explorer shows the product version from the text: the release, as the file's own details
    # give the build.
    if utf16("ProductVersion") + b"\0\0" + utf16("2.14") + b"\0" not in data:
        faults.append("ProductVersion is not 2.14")
    for entry in SUPPORTED_OS:
        if entry not in data:
            faults.append(f"manifest lacks {entry.decode()}")
    return faults


def main(exe, com):
    failed = False
    for path, own, other in [(exe, "zentrovia.exe", "zentrovia.com"), (com, "zentrovia.com", "zentrovia.exe")]:
        for fault in check(path, own, other):
            print(f"{os.path.basename(path)}: {fault}")
            failed = True
    if failed:
        sys.exit(1)
    print("executables: stripped, named, versioned, icon sizes, supported Windows releases")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
