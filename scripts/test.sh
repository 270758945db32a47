#!/usr/bin/env bash
# Installs what is needed, builds and runs every test (--sanitize: in the
# AddressSanitizer and UndefinedBehaviorSanitizer build).
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/steps.sh

bash scripts/install-deps.sh
step "Building everything${1:+ ($1)} (a few minutes the first time)" bash scripts/build.sh "$@"
dir=build
[ "${1:-}" = "--sanitize" ] && dir=build-asan
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echo "==> Running the tests"
ctest --test-dir "$dir" --output-on-failure -j 2
