# Sourced by the benchmarks' run.sh scripts: a work folder of their own and
# X servers of their own, all gone when the script exits, however it exits.
#
#   make_work_dir                  sets work to a new empty folder
#   start_xvfb WxH NAME [OPTION…]  starts an Xvfb of that screen size (24 bits)
#                                  with these further options, and sets
#                                  NAME_display (":N") and NAME_pid
#   stop_xvfb NAME                 ends it before the script does
#
# Each server picks a free display number and writes it once it accepts
# clients (-displayfd), so benchmarks and tests may run side by side.
# -noreset: a server that resets when its last client leaves refuses the next
# program for a moment.

bench_xvfb_names=()
work=

make_work_dir() {
    work=$(mktemp -d)
    trap bench_cleanup EXIT
}

start_xvfb() {
    local size=$1 name=$2
    shift 2
    command -v Xvfb >/dev/null || { echo "Xvfb is needed (scripts/install-deps.sh --tests)" >&2; exit 1; }
    Xvfb -displayfd 3 -screen 0 "${size}x24" "$@" -noreset -nolisten tcp 3>"$work/$name.display" 2>"$work/$name.log" &
    printf -v "${name}_pid" '%s' "$!"
    [[ " ${bench_xvfb_names[*]} " == *" $name "* ]] || bench_xvfb_names+=("$name")
    for _ in $(seq 100); do
        [ -s "$work/$name.display" ] && break
        sleep 0.1
    done
    [ -s "$work/$name.display" ] || { echo "Xvfb did not start:" >&2; cat "$work/$name.log" >&2; exit 1; }
    printf -v "${name}_display" ':%s' "$(head -n1 "$work/$name.display")"
}

stop_xvfb() {
    local pid_name=$1_pid
    local pid=${!pid_name:-}
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    printf -v "$pid_name" '%s' ''
}

bench_cleanup() {
    local name
    for name in "${bench_xvfb_names[@]}"; do
        stop_xvfb "$name"
    done
    [ -z "$work" ] || rm -rf "$work"
}
