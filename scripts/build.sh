#!/usr/bin/env bash
# Configures and builds:
#   (nothing)    everything, into build/
#   --editor     the editor only, into build/ (no tests, no benchmarks)
#   --sanitize   everything under the sanitizers, into build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
flags=(-DZOROZOD_WERROR=ON -DBUILD_TESTING=ON -DZOROZOD_BENCHMARKS=ON)
target=()
case "${1:-}" in
  --sanitize)
    dir=build-asan
    flags=(-DZOROZOD_WERROR=ON -DBUILD_TESTING=ON -DZOROZOD_SANITIZE=ON -DZOROZOD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug)
    ;;
  --editor)
    flags=(-DZOROZOD_WERROR=ON -DBUILD_TESTING=OFF -DZOROZOD_BENCHMARKS=OFF)
    target=(--target zorozod-editor)
    ;;
esac
# Configuring again is cheap, and keeps the folder's options what this call asks for.
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" "${target[@]}"
