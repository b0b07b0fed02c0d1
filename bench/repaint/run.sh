#!/usr/bin/env bash
# Repaint benchmark: bench_repaint on a 1,000-question contest with fit=1,
# under Xvfb at 1920x1080 and at 1024x768, then at 1920x1080 with the host
# window open (host_screen=window).
#
#   bench/repaint/run.sh [build-dir] [repetitions]
#
# The script turns the benchmarks on in the build dir and builds what it runs
# (a new folder becomes a Release build, see bench/startup/run.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$source_dir/build-rel}")
repetitions=${2:-50}
bench=$build/bench/repaint/bench_repaint
maker=$build/sample/tool/quizhost_make_sample
source "$here/../build-targets.sh"
source "$here/../xvfb.sh"
build_benchmark_targets "$source_dir" "$build" bench_repaint quizhost_make_sample
make_work_dir

awk 'BEGIN {
    for (i = 1; i <= 1000; i++)
        printf "必答题\t第%d题：这是一道用来测量重绘时间的题目，它有一点长度，要折成两行才能放下。\t答案%d\t30\t10\n", i, i
}' >"$work/bank.tsv"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

for run in 1920x1080 1024x768 1920x1080-host; do
    size=${run%-host}
    contest=$work/contest-$run
    QT_QPA_PLATFORM=offscreen "$maker" --bank "$work/bank.tsv" --roster "$source_dir/sample/roster.txt" \
        --settings "$source_dir/sample/font.ini" "$contest" >/dev/null
    [ "$run" = "$size" ] || printf 'host_screen=window\n' >>"$contest/font.ini"
    start_xvfb "$size" xvfb
    DISPLAY=$xvfb_display QT_QPA_PLATFORM=xcb "$bench" "$contest" "$repetitions"
    stop_xvfb xvfb
done
