#!/usr/bin/env bash
# Installs what is missing, builds, and starts the contest screen on the sample contest.
set -euo pipefail
cd "$(dirname "$0")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置），无法打开比赛屏幕。请在桌面会话中运行。" >&2
    echo "No display: run it in a desktop session (WAYLAND_DISPLAY or DISPLAY set) to show the contest screen." >&2
    exit 1
fi
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUIZHOST_BENCHMARKS=OFF >/dev/null
cmake --build build --parallel "$(nproc)"

# The program runs on the session's own window system: natively on Wayland,
# on X11 in an X11 session (QT_QPA_PLATFORM=xcb asks for XWayland; see README).
cd build/contest
exec ./quizhost
