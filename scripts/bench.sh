#!/usr/bin/env bash
# The whole-program benchmarks: zorozod check, report, sync, diff, export
# and import, and saving, on generated toolboxes of 100,000 and 1,000,000
# absences (7 duplicates a row, as a million rows needs) against `wc -l` on
# the same file and `cat FILE > OUT` plus fsync; then the editor's peak
# memory after Open.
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
# The times are counted in hundredths of a second: a command that takes
# less than a second is run $repeat times a run and its times divided.
measure() {
  local cpu=() wall=() kb=() report
  report=$(mktemp)
  for ((i = 0; i < runs; i++)); do
    # check and diff exit with 1 when they find something; time then says so on a line of its own.
    /usr/bin/time -o "$report" -f '%U %S %e %M' \
      sh -c 'n=$1; shift; for _ in $(seq "$n"); do "$@"; done' sh "$repeat" "$@" > /dev/null 2> /dev/null || true
    read -r user sys elapsed peak < <(tail -n 1 "$report")
    cpu+=("$(echo "scale=4; ($user + $sys) / $repeat" | bc)")
    wall+=("$(echo "scale=4; $elapsed / $repeat" | bc)")
    kb+=("$peak")
  done
  rm -f "$report"
  median() { printf '%s\n' "$@" | sort -n | sed -n "$(((runs + 1) / 2))p"; }
  echo "$(median "${cpu[@]}") $(median "${wall[@]}") $(median "${kb[@]}")"
}

exe=${ZOROZOD:-build/zorozod}
printf '%-34s %8s %8s %10s %9s %9s\n' "command" "CPU s" "wall s" "peak MiB" "x wc -l" "x check"
for rows in 100000 1000000; do
  box="$files/dup8-$rows.box" lis="$files/report-$rows.LIS" out="$files/out-$rows.box"
  repeat=$((rows < 1000000 ? 10 : 1))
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
