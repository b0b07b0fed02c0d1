#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers, and runs every test:
# unit tests, widget tests (offscreen) and end-to-end tests (under Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh --tests
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Debug -DQUIZHOST_SANITIZE=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build-tests --parallel "$(nproc)"
cd build-tests
ctest --output-on-failure --timeout 300 "$@"
