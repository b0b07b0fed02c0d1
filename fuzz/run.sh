#!/usr/bin/env bash
# Builds the fuzz targets and runs one of them, niced, on its working corpus.
#   fuzz/run.sh build
#   fuzz/run.sh FORMAT SECONDS     FORMAT: xls, xlsx, ods or csv
# The working corpus grows in build-fuzz/corpus/FORMAT, seeded from the kept
# corpus and the test fixtures; crashes land in build-fuzz/findings/FORMAT.
# Keep the small interesting inputs with:  fuzz/run.sh keep FORMAT
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-fuzz
case "${1:-}" in
build)
    CC=clang-14 CXX=clang++-14 cmake -S "$top/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    nice -n 10 cmake --build "$build" -j2
    ;;
keep)
    format=$2
    kept=$top/tests/spreadsheet/corpus/$format
    mkdir -p "$kept"
    # Merge minimises: only inputs that add coverage, and small ones only.
    nice -n 10 "$build/fuzz_$format" -merge=1 -max_len=8192 "$kept" "$build/corpus/$format"
    ;;
xls | xlsx | ods | csv)
    format=$1
    seconds=${2:-600}
    mkdir -p "$build/corpus/$format" "$build/findings/$format"
    # Seeds: the kept corpus and the test fixtures of this format.
    seeds=$build/seeds/$format
    rm -rf "$seeds" && mkdir -p "$seeds" "$top/tests/spreadsheet/corpus/$format"
    cp "$top"/tests/spreadsheet/fixtures/*."$format" "$seeds"/ 2>/dev/null || true
    # The zip formats also get their fixtures unpacked into the parts form.
    case $format in xlsx | ods) python3 "$top/fuzz/unzip_seeds.py" "$seeds" "$seeds"/*."$format" ;; esac
    cd "$build/findings/$format"
    # Fork mode goes on after a crash: each one is kept in findings/ and
    # counted in the final stats. Every input must be answered within 2 s and
    # 600 MB, what the import may take on a 4 GB laptop.
    nice -n 19 "$build/fuzz_$format" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 -detect_leaks=0 \
        -max_total_time="$seconds" -rss_limit_mb=600 -malloc_limit_mb=600 -timeout=2 \
        -max_len=65536 -print_final_stats=1 "$build/corpus/$format" "$seeds" "$top/tests/spreadsheet/corpus/$format"
    ;;
*)
    sed -n '2,8p' "$0"
    exit 2
    ;;
esac
