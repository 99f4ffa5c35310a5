#!/usr/bin/env bash
# Configures and builds everything into build/ (programs, demo database, documents, tests).
# Warnings are errors: the project builds clean on the compilers it supports.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DKOR_WERROR=ON >/dev/null
cmake --build "$root/build" -j "$(nproc)"
