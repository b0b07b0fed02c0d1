#!/usr/bin/env bash
# Phones benchmark: 200 simulated phones on the contest screen's phone
# server (a draw reaching every page, idle processor use, memory), press to
# verdict over loopback, and the order shown against the real order with
# slow, uneven links. Runs bench_phones under its own Xvfb on a contest folder
# with ten teams and a 抢答题 for every draw.
#
#   bench/phones/run.sh [build-dir] [fairness rounds] [press rounds]
#
# The build dir should be a Release build without sanitizers (see
# bench/startup/run.sh); the script turns the benchmarks on there and builds
# what it runs.
# Targets: 200 phones: every page's new state within 50 ms of the draw (p99),
# processor while idle under 2 % of a core, memory under 20 MB more than
# without phones; press to verdict median at most 20 ms, p99 at most 40 ms;
# the real order shown in at least 99 % of 1,000 rounds.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$source_dir/build-rel}")
fair_rounds=${2:-1000}
press_rounds=${3:-200}
bench=$build/bench/phones/bench_phones
client=$build/bench/phones/bench_phones_client
maker=$build/sample/tool/quizhost_make_sample
source "$here/../build-targets.sh"
source "$here/../xvfb.sh"
build_benchmark_targets "$source_dir" "$build" bench_phones bench_phones_client quizhost_make_sample
make_work_dir

# A 抢答题 for every draw: the scale part's, the press rounds' and the fairness rounds'.
# 必答题 between the draws of the 200 phones' part: their pages wait again.
awk -v n="$((fair_rounds + press_rounds + 150))" 'BEGIN {
    for (i = 1; i <= n; i++)
        printf "抢答题\t第%d题：哪支队伍的手机最先按下？\t答案%d\t30\t10\n", i, i
    for (i = 1; i <= 60; i++)
        printf "必答题\t必答第%d题\t答案%d\t30\t10\n", i, i
}' >"$work/bank.tsv"
printf '%s\n' 甲队 乙队 丙队 丁队 戊队 己队 庚队 辛队 壬队 癸队 >"$work/roster.txt"
contest=$work/contest
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen "$maker" --bank "$work/bank.tsv" --roster "$work/roster.txt" \
    --settings "$source_dir/sample/font.ini" "$contest" >/dev/null
# The phones' server on, on a port nobody holds now.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '[phones]\non=1\nport=%s\n' "$port" >>"$contest/font.ini"

start_xvfb 1920x1080 xvfb

echo "machine: $(nproc) processors, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
DISPLAY=$xvfb_display QT_QPA_PLATFORM=xcb "$bench" "$contest" "$client" "$fair_rounds" "$press_rounds" \
    || status=$?
echo "machine: load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
