#!/usr/bin/env bash
# Buzzer benchmark: bench_buzzers on a contest of ten teams, each with its key
# (1 … 0 of the XTEST keyboard), under Xvfb at 1920x1080 with fit=1.
#
#   bench/buzzers/run.sh [build-dir] [rounds]
#
# Build first: cmake --build build-rel --target bench_buzzers quizhost_make_sample
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$source_dir/build-rel}" && pwd)
rounds=${2:-200}
bench=$build/bench/buzzers/bench_buzzers
maker=$build/sample/tool/quizhost_make_sample
for file in "$bench" "$maker"; do
    [ -x "$file" ] || { echo "missing $file: build the targets named at the top of $0" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

awk -v n="$((rounds + 10))" 'BEGIN {
    for (i = 1; i <= n; i++)
        printf "抢答题\t第%d题：这是一道抢答题，十个队同时抢答。\t答案%d\t30\t10\n", i, i
}' >"$work/bank.tsv"
printf '%s\n' 一队 二队 三队 四队 五队 六队 七队 八队 九队 十队 >"$work/roster.txt"
{
    printf '[myset]\nq=28\na=28\nmax=200\nfit=1\nbuzzer_stops_countdown=0\n[buzzers]\n'
    # Key codes of 1 … 9 and 0 on the XTEST keyboard.
    for team in $(seq 10); do
        printf 'team%d=%d,Virtual core XTEST keyboard\n' "$team" "$((team + 9))"
    done
} >"$work/font.ini"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

contest=$work/contest
QT_QPA_PLATFORM=offscreen "$maker" --bank "$work/bank.tsv" --roster "$work/roster.txt" \
    --settings "$work/font.ini" "$contest" >/dev/null
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb "$bench" "$contest" "$rounds"
