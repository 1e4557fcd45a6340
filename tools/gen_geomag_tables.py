#!/usr/bin/env python3
"""Generates the built-in geomagnetic coefficient tables from the published model files.

    tools/gen_geomag_tables.py <folder with IGRF12.SHC, IGRF13.SHC, IGRF14.SHC, WMM20xx.COF>

writes src/magnetic/GeomagCoefficients.h and src/magnetic/GeomagCoefficients.cpp. The output depends
only on the input files, so a re-run gives byte-identical sources. Python 3 standard library only.

IGRF columns hold 195 values in the order g(1,0), g(1,1), h(1,1), g(2,0), ... g(13,13), h(13,13),
which is the line order of the SHC files. Each value is written exactly as published and becomes
the nearest 32-bit float when compiled. The last column of an SHC file is the last main field
carried five years ahead with the predictive secular variation, so the secular variation is
(last - previous) / 5, exact at 0.1 nT/year and zero beyond degree 8.
"""

import os
import sys
from decimal import Decimal

VALUES_PER_COLUMN = 195
SV_VALUES = 80  # degrees 1..8
WMM_ENTRIES = 90


def read_shc(path):
    """Returns {epoch text: [195 Decimal values]} in file order, plus the list of epochs."""
    with open(path, encoding="ascii") as f:
        lines = [ln.split() for ln in f if ln.strip() and not ln.lstrip().startswith("#")]
    header, epochs, rows = lines[0], lines[1], lines[2:]
    if int(header[1]) != 13:
        raise SystemExit(f"{path}: maximum degree {header[1]}, expected 13")
    columns = {e: [] for e in epochs}
    order = []
    for row in rows:
        n, m = int(row[0]), int(row[1])
        order.append((n, m))
        if len(row) != 2 + len(epochs):
            raise SystemExit(f"{path}: line for ({n},{m}) has {len(row) - 2} values")
        for epoch, value in zip(epochs, row[2:]):
            columns[epoch].append(Decimal(value))
    expected = []
    for n in range(1, 14):
        for m in range(0, n + 1):
            expected.append((n, m))
            if m > 0:
                expected.append((n, m))
    if order != expected:
        raise SystemExit(f"{path}: coefficients are not in g/h column order")
    return columns, epochs


def secular_variation(columns, epochs, path):
    last, previous = columns[epochs[-1]], columns[epochs[-2]]
    sv = [((a - b) / 5).quantize(Decimal("0.1")) for a, b in zip(last, previous)]
    for a, b, v in zip(last, previous, sv):
        if (a - b) / 5 != v:
            raise SystemExit(f"{path}: secular variation {(a - b) / 5} is not exact at 0.1 nT/year")
    if any(v != 0 for v in sv[SV_VALUES:]):
        raise SystemExit(f"{path}: secular variation beyond degree 8")
    return sv


def read_cof(path):
    with open(path, encoding="ascii") as f:
        lines = [ln.split() for ln in f if ln.strip()]
    epoch, name = lines[0][0], lines[0][1]
    entries = []
    for row in lines[1:]:
        if row[0].startswith("9999"):
            break
        n, m = int(row[0]), int(row[1])
        entries.append((n, m, row[2], row[3], row[4], row[5]))
    if len(entries) != WMM_ENTRIES:
        raise SystemExit(f"{path}: {len(entries)} entries, expected {WMM_ENTRIES}")
    return epoch, name, entries


def literal(value):
    """A C++ float literal of the published decimal text, with no exponent and no '-0'."""
    text = format(Decimal(value), "f")
    if Decimal(text) == 0:
        return "0.0f"
    if "." not in text:
        text += ".0"
    return text + "f"


def same(a, b, what):
    if a != b:
        raise SystemExit(f"{what} differ between the model files")


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    src = sys.argv[1]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = os.path.join(root, "src", "magnetic")

    igrf = {g: read_shc(os.path.join(src, f"IGRF{g}.SHC")) for g in (12, 13, 14)}
    for epoch in ("2000.0", "2005.0", "2010.0"):
        same(igrf[12][0][epoch], igrf[14][0][epoch], f"{epoch} columns")
        same(igrf[13][0][epoch], igrf[14][0][epoch], f"{epoch} columns")
    same(igrf[13][0]["2015.0"], igrf[14][0]["2015.0"], "2015.0 columns of IGRF-13 and IGRF-14")

    columns = [
        ("DGRF2000", "definitive main field, epoch 2000.0", igrf[14][0]["2000.0"]),
        ("DGRF2005", "definitive main field, epoch 2005.0", igrf[14][0]["2005.0"]),
        ("DGRF2010", "definitive main field, epoch 2010.0", igrf[14][0]["2010.0"]),
        ("IGRF12_2015", "IGRF-12 main field, epoch 2015.0", igrf[12][0]["2015.0"]),
        ("DGRF2015", "definitive main field, epoch 2015.0", igrf[14][0]["2015.0"]),
        ("IGRF12_SV", "IGRF-12 secular variation 2015.0-2020.0, nT/year",
         secular_variation(*igrf[12], "IGRF12.SHC")),
        ("IGRF13_2020", "IGRF-13 main field, epoch 2020.0", igrf[13][0]["2020.0"]),
        ("IGRF13_SV", "IGRF-13 secular variation 2020.0-2025.0, nT/year",
         secular_variation(*igrf[13], "IGRF13.SHC")),
        ("DGRF2020", "definitive main field, epoch 2020.0", igrf[14][0]["2020.0"]),
        ("IGRF14_2025", "IGRF-14 main field, epoch 2025.0", igrf[14][0]["2025.0"]),
        ("IGRF14_SV", "IGRF-14 secular variation 2025.0-2030.0, nT/year",
         secular_variation(*igrf[14], "IGRF14.SHC")),
    ]
    wmm = [(year, read_cof(os.path.join(src, f"WMM{year}.COF"))) for year in (2010, 2015, 2020, 2025)]

    note = "// Generated by tools/gen_geomag_tables.py from the published model files; do not edit.\n"
    header = [note, "// Built-in IGRF columns and WMM tables, each value the nearest 32-bit float.\n",
              "#pragma once\n\nnamespace zentrovia {\n\n",
              f"inline constexpr int kIgrfColumnValues = {VALUES_PER_COLUMN};\n",
              f"inline constexpr int kWmmTableEntries = {WMM_ENTRIES};\n\n",
              "// IGRF columns: g(1,0), g(1,1), h(1,1), g(2,0), ... g(13,13), h(13,13); main field in nT,\n",
              "// secular variation in nT/year (degrees 1 to 8, zero beyond).\n"]
    for name, what, _ in columns:
        header.append(f"extern const float {name}[kIgrfColumnValues];  // {what}\n")
    header.append("\n// WMM tables: n, m, g, h (nT), g-dot, h-dot (nT/year) for n = 1..12, m = 0..n.\n")
    for year, (epoch, name, _) in wmm:
        header.append(f"extern const float WMM_Table{year}[kWmmTableEntries][6];  // {name}, epoch {epoch}\n")
    header.append("\n}  // namespace zentrovia\n")

    body = [note, '#include "magnetic/GeomagCoefficients.h"\n\nnamespace zentrovia {\n']
    for name, _, values in columns:
        body.append(f"\nconst float {name}[kIgrfColumnValues] = {{\n")
        for i in range(0, VALUES_PER_COLUMN, 8):
            body.append("    " + ", ".join(literal(v) for v in values[i:i + 8]) + ",\n")
        body.append("};\n")
    for year, (_, _, entries) in wmm:
        body.append(f"\nconst float WMM_Table{year}[kWmmTableEntries][6] = {{\n")
        for n, m, g, h, gd, hd in entries:
            body.append("    {" + ", ".join([f"{n}.0f", f"{m}.0f", literal(g), literal(h), literal(gd),
                                              literal(hd)]) + "},\n")
        body.append("};\n")
    body.append("\n}  // namespace zentrovia\n")

    for filename, parts in (("GeomagCoefficients.h", header), ("GeomagCoefficients.cpp", body)):
        with open(os.path.join(out_dir, filename), "w", encoding="ascii", newline="\n") as f:
            f.write("".join(parts))


if __name__ == "__main__":
    main()
