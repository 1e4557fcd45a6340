#!/usr/bin/env bash
# Point tables as GDAL's ogr2ogr exports them from a GeoJSON (GEOMETRY=AS_XY, AS_YX, AS_XYZ,
# AS_WKT), read by declination and field; and a table of two points under the names GDAL's CSV
# reader takes as two geometries, read by inverse as written and after ogr2ogr copied it.
# Usage: gis_exports_check.sh PROGRAM
set -u
program=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
command -v ogr2ogr >/dev/null || { echo "FAIL ogr2ogr is not installed (scripts/setup installs gdal-bin)"; exit 1; }

# Greenwich, and WMM2025's published test point -13 -59 with a height (written POINT Z).
cat >"$scratch/points.geojson" <<'JSON'
{"type": "FeatureCollection", "features": [
{"type": "Feature", "properties": {"id": "0042", "name": "Royal Observatory, Greenwich"},
 "geometry": {"type": "Point", "coordinates": [-0.0014, 51.4778]}},
{"type": "Feature", "properties": {"id": "7", "name": "B"},
 "geometry": {"type": "Point", "coordinates": [-59, -13, 120.5]}}
]}
JSON
export_as() {
    rm -f "$scratch/$1.csv"
    ogr2ogr -f CSV -lco GEOMETRY="$1" "$scratch/$1.csv" "$scratch/points.geojson" || fail "ogr2ogr $1"
}

# WMM2025 in 2027.5: 51.4778 -0.0014 as these records write it; -13 -59 as its published test values.
field_want=$'line,id,name,latitude,longitude,declination_model,declination_date,declination_deg,inclination_deg,horizontal_nT,north_nT,east_nT,down_nT,total_nT,declination_change_arcmin_per_year,inclination_change_arcmin_per_year,horizontal_change_nT_per_year,north_change_nT_per_year,east_change_nT_per_year,down_change_nT_per_year,total_change_nT_per_year,caution,error\r
2,0042,"Royal Observatory, Greenwich",51.477800000,-0.001400000,WMM2025,2027.500,
3,7,B,-13.000000000,-59.000000000,WMM2025,2027.500,-17.490082237,-15.261820844,22401.493113,21365.849414,-6732.560620,-6112.313519,23220.406333,-10.421381,-23.140772,-68.873971,-86.099324,-44.070217,-143.226783,-28.743373,,\r'
# Only the positions of the first record are checked in full: its figures have no published value.
field_cut() { sed '2s/\(WMM2025,2027.500,\).*/\1/'; }

for layout in AS_XY AS_YX AS_WKT; do
    export_as $layout
    for order in "" --lon-first; do
        got=$("$program" --defaults --csv --model wmm --date 2027.5 $order --input "$scratch/$layout.csv" field | field_cut)
        [ "$got" = "$field_want" ] || fail "field $layout $order: $got"
    done
done

# The declination of the first, and a Z column carried as it is.
export_as AS_XYZ
got=$("$program" --defaults --csv --model wmm --date 2025 --input "$scratch/AS_XYZ.csv" declination | head -2)
want=$'line,Z,id,name,latitude,longitude,declination_model,declination_date,declination,caution,error\r
2,0,0042,"Royal Observatory, Greenwich",51.477800000,-0.001400000,WMM2025,2025.000,0.949941436,,\r'
[ "$got" = "$want" ] || fail "declination AS_XYZ: $got"
grep -q '"POINT Z (-59 -13 120.5)"' "$scratch/AS_WKT.csv" || fail "AS_WKT wrote no POINT Z: $(cat "$scratch/AS_WKT.csv")"

# Two points a row: GDAL's CSV reader takes each _WKT column as a geometry of its own; ogr2ogr
# writes the first as WKT before them. Helsinki to Tallinn, GeodSolve -i: azi1 -176.186234504
# azi2 -176.290808844 s12 103220.997 m.
cat >"$scratch/legs.csv" <<'CSV'
id,_WKTorigin,_WKTdestination
EFHK-EETN,"POINT (24.9537 60.3378)","POINT (24.8328 59.4133)"
CSV
ogrinfo -ro -al "$scratch/legs.csv" | grep -q '^Geometry Column 2 = ' || fail "GDAL reads no second geometry"
rm -f "$scratch/copy.csv"
ogr2ogr -f CSV -lco GEOMETRY=AS_WKT "$scratch/copy.csv" "$scratch/legs.csv" || fail "ogr2ogr legs"
leg=$'60.337800000,24.953700000,59.413300000,24.832800000,183.813765496,3.709191156,103220.997,m,103220.997,geodesic,\r'
columns='origin_latitude,origin_longitude,destination_latitude,destination_longitude,forward_azimuth,back_azimuth,distance,unit,distance_m,path,error'
got=$("$program" --defaults --csv --unit m --model none --input "$scratch/legs.csv" inverse)
[ "$got" = "line,id,$columns"$'\r\n'"2,EFHK-EETN,$leg" ] || fail "inverse legs: $got"
got=$("$program" --defaults --csv --unit m --model none --input "$scratch/copy.csv" inverse)
[ "$got" = "line,WKT,id,$columns"$'\r\n'"2,POINT (24.9537 60.3378),EFHK-EETN,$leg" ] || fail "inverse copied legs: $got"

[ $failures -eq 0 ] || exit 1
echo "gis exports: all checks passed"
