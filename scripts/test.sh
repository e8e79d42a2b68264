#!/usr/bin/env bash
# Builds everything into build/ and runs every test in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
mkdir -p build/screenshots
ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 300 "$@"
