#!/bin/sh
# Waypoints read back by the programs users give them to: the GPX route by GPSBabel, the GeoJSON by
# Python's strict json reader; every GPX route also passes xmllint against GPX 1.1's types
# (gpx11-route.xsd beside this script). Every point is checked against a literal table from GeographicLib's
# GeodSolve -I (the inverse line) and RhumbSolve -L, within 0.1 mm.
# Usage: waypoints_check.sh PROGRAM
set -eu
program=$1
schema=$(dirname "$0")/gpx11-route.xsd
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config"  # never the user's own settings

# GPSBabel's CSV writer keeps 6 decimals (0.1 m); this style keeps all 9 of the file.
cat >"$scratch/nine.style" <<'STYLE'
FIELD_DELIMITER COMMA
RECORD_DELIMITER NEWLINE
IFIELD SHORTNAME, "", "%s"
IFIELD LAT_DECIMAL, "", "%.9f"
IFIELD LON_DECIMAL, "", "%.9f"
STYLE

# gpx NAME ARGS...: the route of the arguments, as GPSBabel reads it, in $scratch/NAME.csv.
gpx() {
    name=$1
    shift
    "$program" --defaults --gpx waypoints "$@" >"$scratch/$name.gpx"
    xmllint --noout --nonet --schema "$schema" "$scratch/$name.gpx"
    gpsbabel -r -i gpx -f "$scratch/$name.gpx" -o xcsv,style="$scratch/nine.style" -F "$scratch/$name.csv"
}

# Tokyo to San Francisco across the antimeridian every 1000 NM, and Helsinki to Sydney by rhumb line
# every 2000 NM; the ends are the positions given.
gpx pacific "35.55 139.78" "37.62 -122.38" --every 1000
gpx rhumb "60.3378 24.9537" "-33.8568 151.2153" --every 2000 --rhumb
# Half way along the equator from 179 to -179 lies the antimeridian, which GPX writes as -180.
gpx antimeridian "0 179" "0 -179" --count 3
# The most points a route takes.
gpx most "60.3378 24.9537" "-33.8568 151.2153" --count 100000
"$program" --defaults --geojson waypoints "89 10" "89.5 -150" --count 4 >"$scratch/polar.geojson"
"$program" --defaults --geojson --rhumb waypoints "20 170" "-10 -160" --count 3 >"$scratch/dateline.geojson"

/usr/bin/python3 - "$scratch" <<'PY'
import csv, json, math, sys

scratch = sys.argv[1]
failures = []
crossings = []  # (file, latitude) where a GeoJSON line is cut at the antimeridian

def apart_m(lat1, lon1, lat2, lon2):
    # Metres between two positions a fraction of a millimetre apart, from the ellipsoid's radii
    # of curvature there (WGS-84).
    a, f = 6378137.0, 1 / 298.257223563
    e2 = f * (2 - f)
    phi = math.radians((lat1 + lat2) / 2)
    w = math.sqrt(1 - e2 * math.sin(phi) ** 2)
    m, n = a * (1 - e2) / w ** 3, a / w
    dlon = (lon2 - lon1 + 180) % 360 - 180
    return math.hypot(math.radians(lat2 - lat1) * m, math.radians(dlon) * n * math.cos(phi))

def check(what, got, expected):
    # got and expected: lists of (name, lat, lon).
    if len(got) != len(expected):
        failures.append(f"{what}: {len(got)} points, wanted {len(expected)}")
        return
    for (name, lat, lon), (want_name, want_lat, want_lon) in zip(got, expected):
        d = apart_m(lat, lon, want_lat, want_lon)
        if name != want_name or d > 1e-4:
            failures.append(f"{what} {name}: {lat} {lon} is {d:.6f} m from {want_name} {want_lat} {want_lon}")

def route(name):
    with open(f"{scratch}/{name}.csv", newline="") as f:
        return [(r[0], float(r[1]), float(r[2])) for r in csv.reader(f)]

def features(name):
    def refuse(constant):
        raise ValueError(f"{name}: {constant} is no JSON number")
    with open(f"{scratch}/{name}.geojson") as f:
        doc = json.load(f, parse_constant=refuse)
    assert doc["type"] == "FeatureCollection", doc["type"]
    line, *points = doc["features"]
    assert all(p["geometry"]["type"] == "Point" for p in points)
    geometry = line["geometry"]
    # A line across the antimeridian is cut in two there (RFC 7946, 3.1.9): one part ends at one
    # side, the next starts at the other, at the same latitude.
    if geometry["type"] == "MultiLineString":
        parts = geometry["coordinates"]
        cuts = [(a[-1], b[0]) for a, b in zip(parts, parts[1:])]
        assert all(abs(e[0]) == 180 and s[0] == -e[0] and s[1] == e[1] for e, s in cuts), cuts
        crossings.extend((name, e[1]) for e, _ in cuts)
        coords = [tuple(c) for i, part in enumerate(parts)
                  for c in part[(1 if i > 0 else 0):(len(part) - 1 if i + 1 < len(parts) else len(part))]]
    else:
        assert geometry["type"] == "LineString", geometry
        coords = [tuple(c) for c in geometry["coordinates"]]
    # The line runs through the points; both put the longitude first.
    assert coords == [tuple(p["geometry"]["coordinates"]) for p in points], name
    return [(p["properties"]["name"], c[1], c[0]) for p, c in zip(points, coords)]

# GeodSolve -I 35.55 139.78 37.62 -122.38 -p 9 at 1852000, 3704000, 5556000, 7408000 m.
check("pacific", route("pacific"), [
    ("WP001", 35.55, 139.78),
    ("WP002", 43.83973965955450, 158.60208363026510),
    ("WP003", 48.22211787150421, -178.21225549469816),
    ("WP004", 47.42616841307188, -153.39895099062886),
    ("WP005", 41.71384598780868, -131.39347655681314),
    ("WP006", 37.62, -122.38)])
# RhumbSolve -L 60.3378 24.9537 131.47439311181327 -p 9 at 3704000 ... 14816000 m.
check("rhumb", route("rhumb"), [
    ("WP001", 60.3378, 24.9537),
    ("WP002", 38.28023870527331, 64.03509907532471),
    ("WP003", 16.14329057111645, 92.31974591665332),
    ("WP004", -6.03739105002185, 117.50594501084797),
    ("WP005", -28.20093415464675, 143.77979540215426),
    ("WP006", -33.8568, 151.2153)])
check("antimeridian", route("antimeridian"), [
    ("WP001", 0, 179),
    ("WP002", 0, -180),
    ("WP003", 0, -179)])
# GeodSolve -I 60.3378 24.9537 -33.8568 151.2153 -p 9 at 15183409.926959796 m * 1/99999, 50000/99999
# and 99998/99999.
most = route("most")
check("most", [most[1], most[50000], most[99998], most[99999]], [
    ("WP002", 60.33810477720449, 24.95637951968543),
    ("WP50001", 25.17093529406581, 114.65187610522382),
    ("WP99999", -33.85568655402316, 151.21434556689204),
    ("WP100000", -33.8568, 151.2153)])
if len(most) != 100000:
    failures.append(f"most: {len(most)} points")
# GeodSolve -I 89 10 89.5 -150 -p 9 at a third and two thirds of 165280.155128815 m.
check("polar", features("polar"), [
    ("WP001", 89, 10),
    ("WP002", 89.48677252272238, 3.62245466351492),
    ("WP003", 89.88422892040529, -70.00029089204862),
    ("WP004", 89.5, -150)])
# RhumbSolve -L 20 170 135.25886553878627 -p 9 at half of 4671614.401578315 m.
check("dateline", features("dateline"), [
    ("WP001", 20, 170),
    ("WP002", 5.00334825751045, -174.82623726252785),
    ("WP003", -10, -160)])

# RhumbSolve -L 20 170 135.25886553878627 reaches longitude 180 at 1525039.6002781028 m (bisected
# on its output): latitude 10.21051266721993.
if [(n, round(lat, 9)) for n, lat in crossings] != [("dateline", 10.210512667)]:
    failures.append(f"antimeridian cuts: {crossings}")

for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
PY
echo "ok   waypoints read back by GPSBabel and Python's json"
