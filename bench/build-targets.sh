# Sourced by the benchmarks' run.sh scripts: makes the targets a benchmark
# runs in the build folder it is given, with the benchmarks turned on there
# (they are off by default: the program's own builds and the package leave
# them out). A folder not yet configured becomes a Release build without
# sanitizers and tests.
#   build_benchmark_targets SOURCE_DIR BUILD_DIR TARGET...
build_benchmark_targets() {
    local source=$1 build=$2
    shift 2
    local options=(-DQUIZHOST_BENCHMARKS=ON)
    if [ ! -f "$build/CMakeCache.txt" ]; then
        options+=(-DCMAKE_BUILD_TYPE=Release -DQUIZHOST_SANITIZE=OFF -DBUILD_TESTING=OFF)
    fi
    # The build's own output goes to stderr: stdout is the benchmark's report.
    cmake -S "$source" -B "$build" "${options[@]}" >&2
    cmake --build "$build" --parallel "$(nproc)" --target "$@" >&2
}
