#!/usr/bin/env python3
"""Gathers the licence notices of the program and of what it is linked with into one text, written
twice: as a C++ source for the About box (the function LicenceNotices() of version/AboutText.h)
and, with --text, as a file for the user with Windows line ends (LICENSES.txt).

    python3 tools/licence_notices.py OUT.cpp [--text OUT.txt] TITLE=SOURCE ...

Each TITLE=SOURCE adds to the section of that title (the title, underlined, then its texts in the
order given, a blank line between them). A SOURCE is one of:

    FILE                a licence file, taken as it stands;
    FILE#FIRST#END      the lines of FILE from the line reading FIRST up to the line reading END
                        (without it), for a licence quoted inside a longer file;
    dep5:FILE           a Debian machine-readable copyright file: for each licence its files are
                        under, their copyright lines and then the licence's text. The paragraphs
                        of Debian's own packaging (Files: debian/*) and the file's headers are left
                        out. A licence of the GNU family is given whole from COMMON_LICENSES, where
                        Debian's file only points to it.

Tabs become spaces, trailing blanks and the file's own line ends are dropped.
"""
import os
import re
import sys

# Each piece of the C++ text stays below the 65536 characters a compiler must take in one literal.
PIECE = 30000
DELIMITER = "zvnotice"
COMMON_LICENSES = "/usr/share/common-licenses"


def clean(lines):
    lines = [line.expandtabs(8).rstrip() for line in lines]
    while lines and not lines[0]:
        lines.pop(0)
    while lines and not lines[-1]:
        lines.pop()
    return lines


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def excerpt(path, first, end):
    lines = read_lines(path)
    try:
        start = lines.index(first)
        stop = lines.index(end, start + 1)
    except ValueError:
        raise SystemExit(f"{path}: no line reading {first!r} followed by one reading {end!r}")
    return lines[start:stop]


def paragraphs(lines):
    """The paragraphs of a Debian control-style file as {field: [first line, continuation...]}."""
    out, fields, name = [], {}, None
    for line in lines + [""]:
        if not line.strip():
            if fields:
                out.append(fields)
            fields, name = {}, None
        elif line[0] in " \t" and name:
            # A continuation; a lone "." stands for an empty line.
            body = line[1:]
            fields[name].append("" if body.strip() == "." else body)
        elif ":" in line:
            name, value = line.split(":", 1)
            fields[name] = [value.strip()]
    return out


def licence_names(expression):
    return [n for n in re.split(r"\s+(?:and|or)\s+|,\s*", expression.strip()) if n]


def full_text(name):
    """The GNU family's licences in full from the system's copy, where Debian's file has a pointer."""
    base = name.rstrip("+")
    path = os.path.join(COMMON_LICENSES, base)
    if re.fullmatch(r"(L?GPL|GFDL)-[0-9.]+", base) and os.path.isfile(path):
        return read_lines(path)
    return None


def dep5(path):
    pars = paragraphs(read_lines(path))
    bodies = {}
    holders = {}  # licence name -> copyright lines, in the order first met
    for p in pars:
        if "License" not in p or "Format" in p:
            continue
        names = licence_names(p["License"][0])
        if "Files" not in p:
            bodies.setdefault(names[0], p["License"][1:])
            continue
        files = " ".join(p["Files"]).split()
        if all(f.startswith("debian/") for f in files):
            continue
        if len(names) == 1 and len(p["License"]) > 1:
            bodies.setdefault(names[0], p["License"][1:])
        copyright_lines = [c.strip() for c in p.get("Copyright", []) if c.strip()]
        for n in names:
            known = holders.setdefault(n, [])
            known += [c for c in copyright_lines if c not in known]
    out = []
    for name, lines in holders.items():
        text = full_text(name) or bodies.get(name)
        if not text:
            raise SystemExit(f"{path}: no text for the licence {name!r}")
        if out:
            out.append("")
        out += [f"Copyright {c}" for c in lines]
        out += [""] + text
    return out


def source_lines(source):
    if source.startswith("dep5:"):
        return dep5(source[5:])
    if "#" in source:
        path, first, end = source.split("#", 2)
        return excerpt(path, first, end)
    return read_lines(source)


def document(notices):
    sections = {}
    for notice in notices:
        title, source = notice.split("=", 1)
        sections.setdefault(title, []).append("\n".join(clean(source_lines(source))))
    return "\n".join(t + "\n" + "-" * len(t) + "\n\n" + "\n\n".join(texts) + "\n"
                     for t, texts in sections.items())


def pieces(text):
    out, current = [], ""
    for line in text.splitlines(keepends=True):
        if len(current) + len(line) > PIECE:
            out.append(current)
            current = ""
        current += line
    out.append(current)
    return out


def source(text):
    if ")" + DELIMITER + '"' in text:
        raise SystemExit("a notice holds the literal's delimiter")
    parts = ",\n".join(f'R"{DELIMITER}({p}){DELIMITER}"' for p in pieces(text))
    return ("// Generated by tools/licence_notices.py from the licence files the build names.\n"
            "#include <string>\n#include <string_view>\n\n#include \"version/AboutText.h\"\n\n"
            "namespace zentrovia {\n\nstd::string LicenceNotices() {\n"
            f"    static constexpr std::string_view kPieces[] = {{\n{parts}}};\n"
            "    std::string text;\n    for (std::string_view p : kPieces) text += p;\n"
            "    return text;\n}\n\n}  // namespace zentrovia\n")


def main(argv):
    out_source, out_text, notices = argv[0], None, argv[1:]
    if notices[:1] == ["--text"]:
        out_text, notices = notices[1], notices[2:]
    text = document(notices)
    with open(out_source, "w", encoding="utf-8", newline="\n") as f:
        f.write(source(text))
    if out_text:
        with open(out_text, "w", encoding="utf-8", newline="\r\n") as f:
            f.write(text)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    main(sys.argv[1:])
