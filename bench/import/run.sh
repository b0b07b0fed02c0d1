#!/usr/bin/env bash
# Import benchmark, run by hand (not a test):
#  1. 10,000 question rows × 7 columns as .xls, .xlsx, .ods and .csv into the
#     bank grid: called directly, and read by the program run as its import
#     child, as the bank editor reads it (the path the window uses);
#  2. the whole `quizhost --import-preview` process beside a headless office
#     suite converting the same file to CSV, in this one run;
#  3. the peak memory of reading a workbook of about 50 MB;
#  4. the hostile workbooks of the reader tests (fixtures/make_hostile.py):
#     time and peak memory of `quizhost --import-preview` for each.
#
#   bench/import/run.sh [build-dir]
#
# The build dir should be a Release build without sanitizers, e.g.
#   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DQUIZHOST_SANITIZE=OFF
# (a new folder is made so); the script turns the benchmarks on there and
# builds what it runs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$source_dir/build-rel}")
program=$build/contest/quizhost
source "$here/../build-targets.sh"
source "$here/../xvfb.sh"
build_benchmark_targets "$source_dir" "$build" quizhost bench_import
make_work_dir

echo "Targets: 10,000 rows × 7 columns into the grid through the window's path, the import child"
echo "         included: ≤ 150 ms for each format; the whole quizhost --import-preview process ≥ 60× faster than"
echo "         the office suite's conversion to CSV; peak memory of a 50 MB workbook ≤ 4× its unpacked sheet;"
echo "         any workbook of at most 50 MB refused or read within 5 s and 600 MB."
echo "(The machine may be shared: wall times vary with its load; CPU times are given beside them.)"
echo

/usr/bin/python3 "$here/make_bench_workbooks.py" "$work"
"$build/bench/import/bench_import" "$work" "$program"
echo

# Milliseconds of wall and CPU time of one command, best of the runs given.
best_ms() {
    local runs=$1 best_wall=999999 best_cpu=0
    shift
    for _ in $(seq "$runs"); do
        local out
        /usr/bin/time -o "$work/time" -f '%e %U %S' "$@" >/dev/null 2>&1 || true
        out=$(tail -n 1 "$work/time")
        local wall cpu
        wall=$(awk '{ printf "%d", $1 * 1000 }' <<<"$out")
        cpu=$(awk '{ printf "%d", ($2 + $3) * 1000 }' <<<"$out")
        if [ "$wall" -lt "$best_wall" ]; then best_wall=$wall; best_cpu=$cpu; fi
    done
    echo "$best_wall $best_cpu"
}

office=$(command -v soffice || command -v libreoffice || true)
if [ -z "$office" ]; then
    echo "office suite: none installed (soffice), no side-by-side timing"
else
    profile="file://$work/office-profile"
    # The suite's first start sets up its profile; that is not counted.
    "$office" "-env:UserInstallation=$profile" --headless --convert-to csv --outdir "$work/office" \
        "$work/bank.csv" >/dev/null 2>&1 || true
    echo "whole process, best wall (CPU) ms:  quizhost --import-preview   office suite to CSV   ratio (target ≥ 60×)"
    for format in xls xlsx ods csv; do
        read -r ours ours_cpu < <(best_ms 5 "$program" --import-preview "$work/bank.$format")
        read -r theirs theirs_cpu < <(best_ms 1 "$office" "-env:UserInstallation=$profile" --headless \
            --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir "$work/office" "$work/bank.$format")
        ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.0f", a / (b > 0 ? b : 1) }')
        printf '  %-5s %14s (%s) %21s (%s) %8s×\n' "$format" "$ours" "$ours_cpu" "$theirs" "$theirs_cpu" "$ratio"
    done
fi
echo

unpacked=$(/usr/bin/python3 "$here/make_big_workbook.py" "$work")
size=$(stat -c %s "$work/big.xlsx")
/usr/bin/time -o "$work/time" -f '%M' "$program" --import-preview "$work/big.xlsx" >/dev/null 2>&1 || true
peak_kb=$(tail -n 1 "$work/time")
awk -v size="$size" -v unpacked="$unpacked" -v peak="$peak_kb" 'BEGIN {
    printf "peak memory: %.1f MB workbook, %.1f MB unpacked sheet and strings, peak %.1f MB = %.2f× (target ≤ 4×)\n",
        size / 1048576, unpacked / 1048576, peak / 1024, peak * 1024 / unpacked }'
echo

echo "hostile workbooks through quizhost --import-preview (target: refused or read within 5 s, peak ≤ 600 MB):"
/usr/bin/python3 "$source_dir/tests/spreadsheet/fixtures/make_hostile.py" "$work/hostile"
for file in "$work"/hostile/*; do
    /usr/bin/time -o "$work/time" -f '%e %U %S %M %x' "$program" --import-preview "$file" >/dev/null 2>&1 || true
    read -r wall user system peak status < <(tail -n 1 "$work/time")
    awk -v name="$(basename "$file")" -v size="$(stat -c %s "$file")" -v wall="$wall" -v user="$user" \
        -v sys="$system" -v peak="$peak" -v status="$status" 'BEGIN {
        printf "  %-20s %7.1f MB file: %5.2f s wall, %5.2f s CPU, peak %4.0f MB, status %s\n",
            name, size / 1048576, wall, user + sys, peak / 1024, status }'
done
