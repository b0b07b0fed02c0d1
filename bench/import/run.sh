#!/usr/bin/env bash
# Import benchmark: the same 10,000-question worksheet as .xls, .xlsx, .ods and
# .csv into the bank grid, in process and through the --import-preview child
# the bank editor runs; beside them a headless office suite converting the
# .xlsx to CSV, when one is installed.
#
#   bench/import/run.sh [build-dir]
#
# The build dir should be a Release build without sanitizers, e.g.
#   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DQUIZHOST_SANITIZE=OFF
#   cmake --build build-rel --target quizhost bench_import
# Targets: .xls and .csv within 50 ms, .xlsx and .ods within 200 ms.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$source_dir/build-rel}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$here/make_bench_workbooks.py" "$work"
ls -l "$work"
"$build/bench/import/bench_import" "$work" "$build/contest/quizhost"

office=$(command -v soffice || command -v libreoffice || true)
if [ -z "$office" ]; then
    echo "office suite: none installed (soffice), no conversion time"
    exit 0
fi
start=$(date +%s%N)
"$office" --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir "$work/office" \
    "$work/bank.xlsx" >/dev/null 2>&1
end=$(date +%s%N)
echo "office suite .xlsx to CSV: $(( (end - start) / 1000000 )) ms"
