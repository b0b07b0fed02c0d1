#!/usr/bin/env bash
# Start-up benchmark: the cold start of quizhost to its first painted frame
# with a 10,000-question bank, against a minimal Qt window started the same
# way, plus the peak resident memory of both. Runs under its own Xvfb.
#
#   bench/startup/run.sh [build-dir] [repetitions] [--fill | --host]
#
# With --fill it compares quizhost with itself instead: the sample contest's
# fit=1 filling a 1920x1080 screen against the same start on a 1024x768
# screen (two Xvfb servers, runs alternating). Target: at most 1.2x.
# With --host the contest folder asks for the host window too
# (host_screen=window): it opens over the middle of the measured area, so the
# frame counts as shown once both windows have painted.
#
# The build dir should be a Release build without sanitizers, e.g.
#   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DQUIZHOST_SANITIZE=OFF
# (a new folder is made so); the script turns the benchmarks on there and
# builds what it runs.
#
# Each repetition starts a fresh process of each program, alternating, so any
# drift of the machine falls on both alike; one run of each comes first as a
# warm-up (disk and font caches) and is left out. How the first frame is
# detected, and the error margin, is described in StartupProbe.cpp.
# Targets: quizhost's median at most 2.5x the minimal window's in the same
# run, peak memory at most 48 MB; with --host at most 3.0x and 58 MB.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$source_dir/build-rel}")
repetitions=${2:-9}
fill_mode=${3:-}
questions=10000

program=$build/contest/quizhost
maker=$build/sample/tool/quizhost_make_sample
probe=$build/bench/startup/bench_startup_probe
window=$build/bench/startup/bench_minimal_window
source "$here/../build-targets.sh"
source "$here/../xvfb.sh"
build_benchmark_targets "$source_dir" "$build" quizhost quizhost_make_sample bench_minimal_window bench_startup_probe
make_work_dir

# A contest folder with the program, a 10,000-question bank and the sample
# settings and pictures.
contest=$work/contest
mkdir -p "$contest"
cp "$program" "$contest/"
awk -v n="$questions" 'BEGIN {
    split("必答题 抢答题 风险题", types, " ")
    split("10 20 30", values, " ")
    for (i = 1; i <= n; i++) {
        type = types[(i - 1) % 3 + 1]
        value = type == "风险题" ? values[int((i - 1) / 3) % 3 + 1] : "10"
        printf "%s\t第%d题：这是一道用来测量程序启动时间的题目，它有一点长度。\t答案%d\t30\t%s\n", type, i, i, value
    }
}' > "$work/bank.tsv"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work "$maker" --bank "$work/bank.tsv" --roster "$source_dir/sample/roster.txt" \
    --settings "$source_dir/sample/font.ini" "$contest" >/dev/null
if [ "$fill_mode" = --host ]; then
    printf 'host_screen=window\n' >>"$contest/font.ini"
fi
if command -v sqlite3 >/dev/null; then
    stored=$(sqlite3 "$contest/data.mdb" 'select count(*) from 题库')
    [ "$stored" = "$questions" ] || { echo "the bank holds $stored questions, not $questions" >&2; exit 1; }
fi

# Our own X servers: black screen (-br) at the contest screen's size (and
# 1920x1080 for --fill).
start_xvfb 1024x768 xvfb -br
export DISPLAY=$xvfb_display
if [ "$fill_mode" = --fill ]; then
    start_xvfb 1920x1080 large -br
fi
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# One measurement: "<ms> <kB>". quizhost runs from its folder, which holds data.mdb.
measure() {
    local line
    if [ "$1" = quizhost ]; then
        line=$(cd "$contest" && "$probe" "$contest/quizhost")
    else
        line=$("$probe" "$window")
    fi
    sed -E 's/startup_ms=([0-9.]+) peak_kb=([0-9-]+) cpu_ms=([0-9.-]+)/\1 \2 \3/' <<<"$line"
}

# quizhost filling a screen of this server: "<ms> <kB> <processor ms>".
measure_filled() {
    local line
    line=$(cd "$contest" && DISPLAY=$1 "$probe" --fill 1 "$contest/quizhost")
    sed -E 's/startup_ms=([0-9.]+) peak_kb=([0-9-]+) cpu_ms=([0-9.-]+)/\1 \2 \3/' <<<"$line"
}
measure_small() { measure_filled "$xvfb_display"; }
measure_large() { measure_filled "$large_display"; }
measure_window() { measure window; }
measure_quizhost() { measure quizhost; }

# Two kinds of start in turn, one run of each first as a warm-up and left
# out, then $repetitions of each: measure_NAME's lines go to $work/NAME.txt.
alternate() {
    "measure_$1" >/dev/null
    "measure_$2" >/dev/null
    : >"$work/$1.txt"
    : >"$work/$2.txt"
    for _ in $(seq "$repetitions"); do
        "measure_$1" >>"$work/$1.txt"
        "measure_$2" >>"$work/$2.txt"
    done
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The median of one column of NAME's runs (1 ms, 2 kB, 3 processor ms).
median_of() {
    cut -d' ' -f"$2" "$work/$1.txt" | median
}

# One line of the report: the label as given, NAME's median time and peak
# memory, and the time of every run.
report_runs() {
    printf '  %s%8.1f ms   peak %6.1f MB   (runs: %s)\n' "$1" "$(median_of "$2" 1)" \
        "$(awk -v k="$(median_of "$2" 2)" 'BEGIN { print k / 1024 }')" "$(cut -d' ' -f1 "$work/$2.txt" | paste -sd' ')"
}

if [ "$fill_mode" = --fill ]; then
    alternate small large
    small_ms=$(median_of small 1)
    large_ms=$(median_of large 1)
    # On a busy machine the fastest runs show the work itself best.
    small_min=$(cut -d' ' -f1 "$work/small.txt" | sort -n | head -n1)
    large_min=$(cut -d' ' -f1 "$work/large.txt" | sort -n | head -n1)
    small_cpu=$(median_of small 3)
    large_cpu=$(median_of large 3)
    echo "quizhost start-up to first frame with fit=1, median of $repetitions runs, bank of $questions questions:"
    report_runs '1024x768   ' small
    report_runs '1920x1080  ' large
    awk -v l="$large_ms" -v s="$small_ms" -v lm="$large_min" -v sm="$small_min" -v lc="$large_cpu" -v sc="$small_cpu" 'BEGIN {
        ratio = l / s
        printf "  fastest runs: %.1f ms against %.1f ms, %.2fx\n", lm, sm, lm / sm
        printf "  processor time to the first frame, median: %.1f ms against %.1f ms, %.2fx\n", lc, sc, lc / sc
        printf "  ratio %.2fx (target at most 1.2x): %s\n", ratio, ratio <= 1.2 ? "met" : "NOT met"
        exit ratio <= 1.2 ? 0 : 1
    }'
    exit
fi

alternate window quizhost
window_ms=$(median_of window 1)
program_ms=$(median_of quizhost 1)
max_kb=$(cut -d' ' -f2 "$work/quizhost.txt" | sort -n | tail -n1)
# On a busy machine the wall time waits for other processes; the processor
# time each program used to its first frame does not.
window_cpu=$(median_of window 3)
program_cpu=$(median_of quizhost 3)

echo "start-up to first frame, median of $repetitions runs, bank of $questions questions:"
report_runs 'minimal window  ' window
report_runs 'quizhost        ' quizhost
if [ "$fill_mode" = --host ]; then
    ratio_target=3.0 memory_target=58
    echo "  (with the host window, host_screen=window)"
else
    ratio_target=2.5 memory_target=48
fi
awk -v p="$program_ms" -v w="$window_ms" -v kb="$max_kb" -v rt="$ratio_target" -v mt="$memory_target" \
    -v pc="$program_cpu" -v wc="$window_cpu" 'BEGIN {
    ratio = p / w
    mb = kb / 1024
    printf "  processor time to the first frame, median: %.1f ms against %.1f ms, %.2fx\n", pc, wc, pc / wc
    printf "  ratio %.2fx (target at most %sx): %s\n", ratio, rt, ratio <= rt ? "met" : "NOT met"
    printf "  quizhost highest peak %.1f MB (target at most %s MB): %s\n", mb, mt, mb <= mt ? "met" : "NOT met"
    exit (ratio <= rt && mb <= mt) ? 0 : 1
}'
