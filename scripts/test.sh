#!/usr/bin/env bash
# Installs what is missing, builds (warnings as errors) and runs the whole test suite.
#   --sanitize   the same in build-sanitize/ under AddressSanitizer and UndefinedBehaviorSanitizer;
#                any report fails the test that caused it. There each test program is one ctest entry
#                (a process per case costs about twice as much under the sanitizers); the normal
#                build lists and runs every case on its own. The sanitizer build compiles every source
#                on its own (no unity batches), so a header that forgets an include fails there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC
if [[ "${1:-}" == "--sanitize" ]]; then
  bash "$root/scripts/install-deps.sh"
  dir="$root/build-sanitize"
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKOR_WERROR=ON -DKOR_SANITIZE=ON -DKOR_BUILD_BENCH=OFF -DKOR_UNITY=OFF \
    -DKOR_TEST_EACH_CASE=OFF >/dev/null
  cmake --build "$dir" -j "$(nproc)"
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  bash "$root/scripts/build.sh"
  dir="$root/build"
fi
cd "$dir"
ctest --output-on-failure -j "$(nproc)" --timeout 900
