#!/usr/bin/env python3
"""The batch's reader on the csv-spectrum corpus: each CSV file read to the records its own JSON
gives (the first record names the fields). Usage: csv_spectrum_check.py READER CORPUS_DIR"""
import json
import os
import subprocess
import sys

reader, corpus = sys.argv[1], sys.argv[2]
csvs = os.path.join(corpus, "csvs")
if not os.path.isdir(csvs):
    sys.exit(f"no csv-spectrum corpus at {corpus}: scripts/setup installs it with npm")
# Where the corpus's JSON disagrees with its own CSV file: the CSV's text is what a reader must give.
# location_coordinates.csv holds the number 2095257564, its JSON 1234567890 (and one object where
# the others hold a list).
ERRATA = {"location_coordinates": {"Contact Phone Number": "2095257564"}}
failures = 0
names = sorted(n[:-4] for n in os.listdir(csvs) if n.endswith(".csv"))
for name in names:
    with open(os.path.join(corpus, "json", name + ".json"), encoding="utf-8") as f:
        want = json.load(f)
    if isinstance(want, dict):
        want = [want]
    for field, text in ERRATA.get(name, {}).items():
        want[0][field] = text
    run = subprocess.run([reader, os.path.join(csvs, name + ".csv")], capture_output=True, text=True)
    if run.returncode != 0:
        print(f"FAIL {name}: {run.stderr.strip()}")
        failures += 1
        continue
    records = json.loads(run.stdout)
    header, rows = records[0], records[1:]
    got = [dict(zip(header, row)) for row in rows]
    if got != want or any(len(row) != len(header) for row in rows):
        print(f"FAIL {name}:\n  read {got}\n  want {want}")
        failures += 1
print(f"{len(names) - failures} of {len(names)} files read as their JSON says")
sys.exit(1 if failures or not names else 0)
