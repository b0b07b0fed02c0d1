#!/usr/bin/env bash
# Buzzer benchmark: ten teams press within a few milliseconds of each other
# while a 抢答题's countdown ticks, round after round; the time from the X
# server's stamp of the winning press to the frame with the winner's name
# handed to X. Runs bench_buzzers under its own Xvfb (XInput 2, XTEST), on a
# contest folder with ten teams whose keys are q .. p on two keyboards.
#
#   bench/buzzers/run.sh [build-dir] [rounds] [screen WxH]
#
# The script turns the benchmarks on in the build dir and builds what it runs
# (a new folder becomes a Release build, see bench/startup/run.sh).
# Targets: median at most 16 ms, p99 at most 33 ms.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$source_dir/build-rel}")
rounds=${2:-200}
size=${3:-1920x1080}
bench=$build/bench/buzzers/bench_buzzers
maker=$build/sample/tool/quizhost_make_sample
source "$here/../build-targets.sh"
source "$here/../xvfb.sh"
build_benchmark_targets "$source_dir" "$build" bench_buzzers quizhost_make_sample
make_work_dir

# One 抢答题 a round and a few to spare, each long enough that the countdown
# still runs when the teams press.
awk -v n="$((rounds + 10))" 'BEGIN {
    for (i = 1; i <= n; i++)
        printf "抢答题\t第%d题：哪支队伍最先按下抢答键？\t答案%d\t30\t10\n", i, i
}' >"$work/bank.tsv"
printf '%s\n' 甲队 乙队 丙队 丁队 戊队 己队 庚队 辛队 壬队 癸队 >"$work/roster.txt"
contest=$work/contest
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen "$maker" --bank "$work/bank.tsv" --roster "$work/roster.txt" \
    --settings "$source_dir/sample/font.ini" "$contest" >/dev/null
# Key codes 24 .. 33 are q .. p. Two keyboards, the teams alternating: the
# server switches the core keyboard over at every press from the other one,
# as it does between USB buzzers in a hall. XTEST presses keys on either.
{
    printf '[buzzers]\n'
    for team in $(seq 10); do
        keyboard="Virtual core XTEST keyboard"
        [ $((team % 2)) -eq 0 ] && keyboard="Xvfb keyboard"
        printf 'team%d=%d,%s\n' "$team" "$((23 + team))" "$keyboard"
    done
} >>"$contest/font.ini"

start_xvfb "$size" xvfb

echo "machine: $(nproc) processors, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
DISPLAY=$xvfb_display QT_QPA_PLATFORM=xcb "$bench" "$contest" "$rounds" || status=$?
# The X server's share of the work: its processor time over the whole run.
read -r -a stat <"/proc/$xvfb_pid/stat"
echo "Xvfb processor time over the run: $(((stat[13] + stat[14]) * 1000 / $(getconf CLK_TCK))) ms"
echo "machine: load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
