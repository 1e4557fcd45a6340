#!/usr/bin/env python3
"""Batches of the real Windows programs under Wine, through files and standard input:
  - --input and --output with names beyond the ANSI code page (a German folder, a euro sign,
    Chinese letters) give the records byte for byte under the name asked for, with no temporary
    file left beside it, also when the run fails;
  - a 0x1A byte in standard input is a byte like any other, not the end of the input;
  - a job line fed through a pipe is answered before the next one is written.

    batch-streams.py zentrovia.exe zentrovia.com SCRATCH

WINEPREFIX and the rest come from the environment.
"""
import os
import select
import shutil
import subprocess
import sys

HEADER = (b"line,origin_latitude,origin_longitude,destination_latitude,destination_longitude,"
          b"forward_azimuth,back_azimuth,distance,unit,distance_m,path,error\r\n")


def record(line):
    """The record of the job 60 24 59 24 on the given line, in kilometres."""
    return (b"%d,60.000000000,24.000000000,59.000000000,24.000000000,180.000000000,0.000000000,"
            b"111.403734,km,111403.734,geodesic,\r\n" % line)


ARGS = ["--defaults", "--unit", "km", "--csv"]
# Generous: Wine starts in a second or two; only a program that holds its records back until the
# input ends (never, here) reaches it.
PATIENCE_S = 120

faults = []


def fault(text):
    faults.append(text)
    print(f"batch streams: {text}", file=sys.stderr)


def wine(program, args, cwd, stdin_bytes=b""):
    """Runs the program to its end; output through files, as Wine's background processes would
    hold a pipe open past the program's end (see wine-run.sh)."""
    stdin_path = os.path.join(cwd, ".stdin")
    out_path = os.path.join(cwd, ".stdout")
    err_path = os.path.join(cwd, ".stderr")
    with open(stdin_path, "wb") as f:
        f.write(stdin_bytes)
    with open(stdin_path, "rb") as i, open(out_path, "wb") as o, open(err_path, "wb") as e:
        status = subprocess.call(["wine", program] + args, stdin=i, stdout=o, stderr=e, cwd=cwd)
    with open(out_path, "rb") as o, open(err_path, "rb") as e:
        out, err = o.read(), e.read()
    for p in (stdin_path, out_path, err_path):
        os.remove(p)
    return status, out, err


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder)
                  for d, _, names in os.walk(folder) for f in names)


def check_files(program, scratch):
    name = os.path.basename(program)
    jobs = b"60 24 59 24\n# a comment\n60 24 59 24\n"
    # (input as Windows is told it, as it lies on disk; the same for the output)
    cases = [
        ("H\u00f6hen\\Strecken.csv", "H\u00f6hen/Strecken.csv", "Ergebnis-\u20ac.csv", "Ergebnis-\u20ac.csv"),
        ("\u8def\u7dda.csv", "\u8def\u7dda.csv", "H\u00f6hen\\\u8def\u7dda-\u20ac.csv",
         "H\u00f6hen/\u8def\u7dda-\u20ac.csv"),
    ]
    for input_arg, input_file, output_arg, output_file in cases:
        folder = os.path.join(scratch, "files")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(os.path.join(folder, "H\u00f6hen"))
        with open(os.path.join(folder, input_file), "wb") as f:
            f.write(jobs)
        status, out, err = wine(program, ARGS + ["--input", input_arg, "--output", output_arg, "inverse"],
                                folder)
        case = f"{name} --input {input_arg} --output {output_arg}"
        if status != 0 or out or err:
            fault(f"{case}: status {status}, output {out!r}, messages {err!r}")
        expected_files = sorted([input_file, output_file])
        if files_under(folder) != expected_files:
            fault(f"{case}: files {files_under(folder)}, not {expected_files}")
            continue
        with open(os.path.join(folder, output_file), "rb") as f:
            got = f.read()
        if got != HEADER + record(1) + record(3):
            fault(f"{case}: the records differ: {got!r}")

    # A run that fails (an input that is not text) leaves nothing under the output's names.
    folder = os.path.join(scratch, "files")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with open(os.path.join(folder, "jobs.csv"), "wb") as f:
        f.write(b"60 24 59 24\n\0\0\0\n")
    status, _, err = wine(program, ARGS + ["--input", "jobs.csv", "--output", "\u8def\u7dda.csv", "inverse"],
                          folder)
    if status != 1 or not err.startswith(b"zentrovia: "):
        fault(f"{name}: a failing run to \u8def\u7dda.csv: status {status}, messages {err!r}")
    if files_under(folder) != ["jobs.csv"]:
        fault(f"{name}: a failing run left {files_under(folder)}")


def check_ctrl_z(program, scratch):
    name = os.path.basename(program)
    folder = os.path.join(scratch, "stdin")
    os.makedirs(folder, exist_ok=True)
    status, out, err = wine(program, ARGS + ["inverse"], folder, b"60 24 59 24\n# \x1a\n60 24 59 24\n")
    if status != 0 or err or out != HEADER + record(1) + record(3):
        fault(f"{name}: 0x1A in standard input: status {status}, records {out!r}, messages {err!r}")


def read_line(pipe, what):
    """One line of the pipe, or None when none came within PATIENCE_S."""
    line = b""
    while not line.endswith(b"\n"):
        ready, _, _ = select.select([pipe], [], [], PATIENCE_S)
        if not ready:
            fault(f"{what}: nothing within {PATIENCE_S} s, after {line!r}")
            return None
        byte = os.read(pipe.fileno(), 1)
        if not byte:
            fault(f"{what}: the output ended after {line!r}")
            return None
        line += byte
    return line


def check_feed(program, scratch):
    name = os.path.basename(program)
    folder = os.path.join(scratch, "feed")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, ".stderr"), "wb") as err:
        p = subprocess.Popen(["wine", program] + ARGS + ["inverse"], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=err, cwd=folder)
    try:
        expected = [HEADER, record(1)], [record(2)]
        for n, lines in enumerate(expected, start=1):
            p.stdin.write(b"60 24 59 24\r\n")
            p.stdin.flush()
            for want in lines:
                got = read_line(p.stdout, f"{name}, fed line {n}")
                if got is None:
                    return
                if got != want:
                    fault(f"{name}, fed line {n}: {got!r}, not {want!r}")
                    return
        p.stdin.close()
        if p.wait(timeout=PATIENCE_S) != 0:
            fault(f"{name}, fed lines: status {p.returncode}")
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    scratch = sys.argv[3]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    for program in sys.argv[1:3]:
        program = os.path.abspath(program)
        check_files(program, scratch)
        check_ctrl_z(program, scratch)
        check_feed(program, scratch)
    if faults:
        sys.exit(1)
    print("batch streams: files by any name, 0x1A and a line-by-line feed as on Linux")


if __name__ == "__main__":
    main()
