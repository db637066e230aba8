#!/usr/bin/env bash
# Builds everything (installing missing packages first) and starts the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
cd build && exec ./varnosk "$@"
