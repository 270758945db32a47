#!/usr/bin/env bash
# The whole-program benchmarks: zorozod check, report, sync, diff, export and
# import, and saving, on generated toolboxes of 100,000 and 1,000,000 absences (7 duplicates a
# row, as a million rows needs) against `wc -l` on the same file and
# `cat FILE > OUT` plus fsync; then the editor's peak memory after Open.
# Each figure is the median of RUNS runs (default 5) of CPU seconds (user +
# system), wall seconds and peak resident memory, from /usr/bin/time. Run it on a quiet
# machine; the core and window benchmarks are build/bench/zorozod_core_bench
# and build/bench/zorozod_gui_bench.
#   scripts/bench.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

bash scripts/install-deps.sh --bench
[ -f build/build.ninja ] || bash scripts/build.sh
cmake --build build --target zorozod zorozod_bench_files zorozod_editor_probe

files=${ZOROZOD_BENCH_FILES:-/tmp/zorozod-bench-files}
mkdir -p "$files"
for rows in 100000 1000000; do
  [ -f "$files/dup8-$rows.box" ] || build/bench/zorozod_bench_files "$files" "$rows"
done

# The medians of CPU seconds, wall seconds and peak KB of running "$@" $runs
# times (its output dropped).
measure() {
  local cpu=() wall=() kb=() out
  for ((i = 0; i < runs; i++)); do
    out=$( { /usr/bin/time -f '%U %S %e %M' "$@" > /dev/null 2> /dev/null; } 2>&1 | tail -1)
    read -r user sys elapsed peak <<<"$out"
    cpu+=("$(echo "$user + $sys" | bc)")
    wall+=("$elapsed")
    kb+=("$peak")
  done
  median() { printf '%s\n' "$@" | sort -n | sed -n "$(((runs + 1) / 2))p"; }
  echo "$(median "${cpu[@]}") $(median "${wall[@]}") $(median "${kb[@]}")"
}

exe=${ZOROZOD:-build/zorozod}
printf '%-34s %8s %8s %10s %9s %9s\n' "command" "CPU s" "wall s" "peak MiB" "x wc -l" "x check"
for rows in 100000 1000000; do
  box="$files/dup8-$rows.box" lis="$files/report-$rows.LIS" out="$files/out-$rows.box"
  read -r floor _ _ < <(measure wc -l "$box")
  read -r check _ _ < <(measure "$exe" check "$box")
  row() {
    local name=$1 cpu wall kb
    shift
    read -r cpu wall kb < <(measure "$@")
    printf '%-34s %8.3f %8.2f %10.1f %9.1f %9.2f\n' "$name $rows" "$cpu" "$wall" "$(echo "$kb / 1024" | bc -l)" \
      "$(echo "$cpu / ($floor + 0.0005)" | bc -l)" "$(echo "$cpu / ($check + 0.0005)" | bc -l)"
  }
  row "wc -l" wc -l "$box"
  row "zorozod check" "$exe" check "$box"
  row "zorozod report" "$exe" report "$box"
  row "zorozod sync -o OUT" "$exe" sync "$box" "$lis" -o "$out"
  # OUT is a toolbox as the editor saves it, its Errors current: what that
  # sync changed, and OUT to a spreadsheet and back (x check: of check OUT).
  read -r check _ _ < <(measure "$exe" check "$out")
  row "zorozod check OUT" "$exe" check "$out"
  row "zorozod diff FILE OUT" "$exe" diff "$box" "$out"
  row "zorozod export OUT -o CSV" "$exe" export "$out" -o "$files/list-$rows.csv"
  row "zorozod import CSV -o OUT2" "$exe" import "$files/list-$rows.csv" -o "$files/import-$rows.box"
  # Saving's floor: the file that sync writes, copied and flushed to disk
  # (BM_Write of build/bench/zorozod_core_bench saves the same table).
  row "cat OUT > COPY; sync COPY" sh -c "cat '$out' > '$files/copy.box' && sync '$files/copy.box'"
done

for rows in 100000 1000000; do
  peak=$(QT_QPA_PLATFORM=offscreen build/tests/zorozod_editor_probe "$files/probe.reg" --answer \
    "$files/dup8-$rows.box" 2> /dev/null | sed -n 's/^peak //p')
  size=$(stat -c %s "$files/dup8-$rows.box")
  printf 'editor after Open %-7s %8.1f MiB, %.2f x the file\n' "$rows" "$(echo "$peak / 1024" | bc -l)" \
    "$(echo "$peak * 1024 / $size" | bc -l)"
done
