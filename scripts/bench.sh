#!/usr/bin/env bash
# The whole-program benchmarks: zorozod check, report, sync, diff, export and
# import on generated toolboxes of 100,000 and 1,000,000 absences (7
# duplicates a row, as a million rows needs), against their floors on the
# same file: `wc -l` and a plain C++ reader (read once, lines split with
# memchr), and the floors of every command (zorozod_bench_floors: what it
# must read, split and write, without the rules, the pairs and the plan);
# for sync and import, the floors of their own parts too (the least of
# the cells, the rules and pairs, the join and the log, each as the
# commands do them); then the editor's peak memory after Open, the changes
# of editing at those sizes, and its first painted window against a bare
# Qt Widgets window's.
# Each round runs every command once, in turn; a figure is the median of the
# rounds (at least 5): CPU seconds (user + system) and peak resident memory
# from the kernel's accounting of the finished command (wait4), wall seconds.
# The ratios are of CPU seconds: "x check" against check of FILE, "x check
# of its toolboxes" against check of the toolboxes the command itself reads
# or writes (the synchronised OUT is three times FILE); "x input" is the
# peak over the sum of the command's input files. It builds into a folder of its own, outside the
# checkout (ZOROZOD_BENCH_BUILD, default ~/.cache/zorozod-bench-build), so it
# runs from a read-only one. Run it on a quiet machine; the core and window
# benchmarks are zorozod_core_bench and zorozod_gui_bench in that folder.
#   scripts/bench.sh [ROUNDS]
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
[ "$rounds" -ge 5 ] || { echo "bench.sh: at least 5 rounds for a median" >&2; exit 64; }

bash "$source/scripts/install-deps.sh" --bench
build=${ZOROZOD_BENCH_BUILD:-${XDG_CACHE_HOME:-$HOME/.cache}/zorozod-bench-build}
[ -f "$build/build.ninja" ] ||
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target zorozod zorozod_bench_files zorozod_bench_measure zorozod_bench_floor zorozod_bench_floors \
  zorozod_editor_probe zorozod_core_bench zorozod_gui_bench zorozod-editor zorozod_bench_first_paint \
  zorozod_bench_bare_window

files=${ZOROZOD_BENCH_FILES:-/tmp/zorozod-bench-files}
mkdir -m 755 -p "$files"
# Everything the bench makes goes there, written by whoever runs it (root,
# often): in a folder that another user owns or may write in, that user
# could put a link in the place of a file to be written, and have it
# written elsewhere. Such a folder is refused.
if [ ! -O "$files" ] || [ -n "$(find "$files" -maxdepth 0 -perm /022)" ]; then
  echo "bench.sh: $files must belong to you, and no one else may write in it" >&2
  exit 77
fi
# What the programs keep of a user's (journals, unsaved work) goes beside the files, never to the user's home.
export XDG_STATE_HOME="$files/state" XDG_CONFIG_HOME="$files/config"
# And Qt's runtime folder too: without one, each Qt program makes its own in
# the temporary folder.
export XDG_RUNTIME_DIR="$files/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
for rows in 100000 1000000; do
  [ -f "$files/dup8-$rows.box" ] || "$build/bench/zorozod_bench_files" "$files" "$rows"
done

exe=$build/zorozod
floors=$build/bench/zorozod_bench_floors
measure=$build/bench/zorozod_bench_measure
echo "machine: $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1), $(nproc) cores," \
  "$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo), Linux $(uname -r)"
echo "rounds: $rounds (medians)"
echo
echo "| command | rows | CPU s | wall s | peak MiB | x wc -l | x reader | x check | x check of its toolboxes | x input |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for rows in 100000 1000000; do
  box="$files/dup8-$rows.box" lis="$files/report-$rows.LIS" out="$files/out-$rows.box"
  csv="$files/list-$rows.csv" back="$files/import-$rows.box"
  # name | inputs (for "x input") | the toolboxes it reads or writes (for
  # "x check of its toolboxes": FILE, OUT or both) | command; sync -o writes
  # OUT, which the commands after it read, and export writes the CSV that
  # import reads (import writes OUT again).
  # The floors of check and sync write, for every row, the faults of FILE's
  # first row, as check finds them.
  text="$files/faults-$rows.txt"
  { "$exe" check "$box" || true; } | head -n 1 | sed 's/^[^:]*:[0-9]*: //' >"$text"
  # The other floors write as many bytes as their commands, whose outputs
  # are made once first for their lengths.
  "$exe" sync "$box" "$lis" -o "$out" >/dev/null
  "$exe" export "$out" -o "$csv"
  reportBytes=$("$exe" report "$box" | wc -c)
  diffBytes=$({ "$exe" diff "$box" "$out" || true; } | wc -c)
  commands=(
    "wc -l|$box||wc -l $box"
    "plain C++ reader|$box||$build/bench/zorozod_bench_floor $box"
    "floor of check: read, split, write|$box|FILE|$floors check $box $text"
    "zorozod check|$box|FILE|$exe check $box"
    "floor of report: hold, split, write|$box|FILE|$floors pass --hold $reportBytes - $box"
    "zorozod report|$box|FILE|$exe report $box"
    "floor of sync: read, split, write safely|$box $lis|FILE|$floors sync $box $lis $files/floor-$rows.box $text"
    "floor of sync's parts: and rules, pairs, join, log|$box $lis|FILE|$floors sync --parts $box $lis $files/floor-$rows.box $text"
    "zorozod sync -o OUT|$box $lis|FILE|$exe sync $box $lis -o $out"
    "zorozod check OUT|$out|OUT|$exe check $out"
    "floor of diff: read, split, write|$box $out|FILE OUT|$floors pass $diffBytes - $box $out"
    "zorozod diff FILE OUT|$box $out|FILE OUT|$exe diff $box $out"
    "floor of export: read, split, write safely|$out|OUT|$floors pass $(stat -c %s "$csv") $files/floor-$rows.csv $out"
    "zorozod export OUT -o CSV|$out|OUT|$exe export $out -o $csv"
    "floor of import: read, split, write safely|$csv|OUT|$floors pass $(stat -c %s "$out") $files/floor-$rows.box $csv"
    "floor of import's parts: and cells, rules, pairs|$csv|OUT|$floors pass --csv $(stat -c %s "$out") $files/floor-$rows.box $csv"
    "zorozod import CSV -o OUT2|$csv|OUT|$exe import $csv -o $back"
  )
  declare -A cpu=() wall=() peak=()
  for ((round = 0; round < rounds; round++)); do
    for entry in "${commands[@]}"; do
      name=${entry%%|*}
      # shellcheck disable=SC2086 # the command's words, file names without spaces
      read -r user system seconds kib < <("$measure" ${entry##*|})
      cpu[$name]+="$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.6f", u + s }') "
      wall[$name]+="$seconds "
      peak[$name]+="$kib "
    done
  done
  median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  floor=$(median "${cpu[wc -l]}")
  reader=$(median "${cpu[plain C++ reader]}")
  check=$(median "${cpu[zorozod check]}")
  checkOut=$(median "${cpu[zorozod check OUT]}")
  for entry in "${commands[@]}"; do
    name=${entry%%|*}
    inputs=${entry#*|}
    toolboxes=${inputs#*|}
    toolboxes=${toolboxes%%|*}
    inputs=${inputs%%|*}
    own=0
    [[ " $toolboxes " != *" FILE "* ]] || own=$(awk -v a="$own" -v b="$check" 'BEGIN { print a + b }')
    [[ " $toolboxes " != *" OUT "* ]] || own=$(awk -v a="$own" -v b="$checkOut" 'BEGIN { print a + b }')
    # shellcheck disable=SC2086
    bytes=$(stat -c %s $inputs | awk '{ s += $1 } END { print s }')
    awk -v name="$name" -v rows="$rows" -v c="$(median "${cpu[$name]}")" -v w="$(median "${wall[$name]}")" \
      -v k="$(median "${peak[$name]}")" -v f="$floor" -v r="$reader" -v ch="$check" -v o="$own" -v b="$bytes" \
      'BEGIN { printf "| %s | %d | %.3f | %.3f | %.1f | %.1f | %.2f | %.2f | %s | %.2f |\n",
               name, rows, c, w, k / 1024, c / f, c / r, c / ch, (o > 0 ? sprintf("%.2f", c / o) : ""), k * 1024 / b }'
  done
  unset cpu wall peak
done
echo
for rows in 100000 1000000; do
  kib=$(QT_QPA_PLATFORM=offscreen "$build/tests/zorozod_editor_probe" "$files/probe.reg" --answer \
    "$files/dup8-$rows.box" 2>/dev/null | sed -n 's/^peak //p')
  size=$(stat -c %s "$files/dup8-$rows.box")
  awk -v rows="$rows" -v k="$kib" -v s="$size" \
    'BEGIN { printf "editor after Open of %d absences: %.1f MiB, %.2f x the file\n", rows, k / 1024, k * 1024 / s }'
done

# Editing at 100,000 and 1,000,000 absences, on the real main window
# offscreen, each change painted (zorozod_gui_bench; medians of the rounds).
echo
echo "editing in the main window (offscreen; milliseconds, medians of $rounds repetitions):"
echo
echo "| change | 100000 absences | 1000000 absences |"
echo "|---|---|---|"
TMPDIR=$files "$build/bench/zorozod_gui_bench" --benchmark_filter='AddItem|DeleteItem|EditThroughTheDialog|Undo' \
  --benchmark_repetitions="$rounds" --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, 'BEGIN { named["AddItem"] = "Add Item"; named["DeleteItem"] = "Delete Item (a middle row)"
                   named["EditThroughTheDialog"] = "an edit through the Edit Absence dialog"
                   named["UndoDelete"] = "Undo of Delete Item"; named["UndoEdit"] = "Undo of an edit" }
           $1 ~ /_median"$/ { split($1, name, "/"); gsub(/"/, "", name[1]); sub(/^BM_/, "", name[1]);
                              if (!(name[1] in seen)) { seen[name[1]] = 1; order[++n] = name[1] }
                              ms[name[1], name[2] + 0] = $3 }
           END { for (i = 1; i <= n; i++) printf "| %s | %.1f | %.1f |\n", named[order[i]], ms[order[i], 100000], ms[order[i], 1000000] }'

# The first painted window: each program is started offscreen with a library
# loaded that ends it once its first window is painted (the CPU it used by
# then is the figure; wall time follows the machine's load). Beside the bare
# window: the editor's window made of Qt's own parts alone, without the
# editor's code, whole and in two parts (the grid; the menus, tool bars and
# status bar), the floors of what it shows. The editor runs
# in a mount namespace of its own, where an empty folder stands over the
# machine's settings folder: the planners' settings are neither read nor
# changed. It starts untitled, then reopening the example and the generated
# toolboxes as a planner's last file.
echo
echo "first painted window (offscreen; medians of $rounds):"
echo
echo "| program | CPU ms | wall ms | x bare window | x bare window with text |"
echo "|---|---|---|---|---|"
store=/var/lib/zorozod-editor
cover=$store
[ -d "$store" ] || cover=/var/lib
namespace=(unshare --mount --propagation private)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --mount --propagation private)
QT_QPA_PLATFORM=offscreen "${namespace[@]}" bash -s "$build" "$rounds" "$cover" "$store" "$source/examples/sample.box" \
  "$files/dup8-100000.box" "$files/dup8-1000000.box" <<'INNER'
set -euo pipefail
build=$1 rounds=$2 cover=$3 store=$4 sample=$5 tenth=$6 million=$7
mount -t tmpfs -o mode=0770 zorozod-bench-settings "$cover"
mkdir -p "$store"
# name | last file reopened (none: untitled) | command
programs=(
  "bare Qt Widgets window||$build/bench/zorozod_bench_bare_window"
  "bare window with one line of text||$build/bench/zorozod_bench_bare_window --text"
  "the editor's grid alone, of Qt's parts||$build/bench/zorozod_bench_bare_window --grid"
  "the editor's bars alone, of Qt's parts||$build/bench/zorozod_bench_bare_window --bars"
  "the editor's window, of Qt's parts||$build/bench/zorozod_bench_bare_window --parts"
  "editor, untitled||$build/zorozod-editor"
  "editor reopening the example|$sample|$build/zorozod-editor"
  "editor reopening 100000 absences|$tenth|$build/zorozod-editor"
  "editor reopening 1000000 absences|$million|$build/zorozod-editor"
)
declare -A cpu=() wall=()
for ((round = 0; round < rounds; round++)); do
  for entry in "${programs[@]}"; do
    name=${entry%%|*} last=${entry#*|}
    last=${last%%|*}
    rm -f "$store"/*
    # As the editor leaves its settings (a planner's last file is read after the placement and the backup day).
    [ -z "$last" ] || printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
      '[HKEY_LOCAL_MACHINE\SOFTWARE\Ostrelle\ZoroZod Edit]' '"X"=dword:0000001e' '"Y"=dword:0000001e' \
      '"W"=dword:00000258' '"H"=dword:00000190' '"Last Backup D"=dword:00000001' '"Last Backup M"=dword:00000001' \
      '"Last Backup Y"=dword:000007d0' "\"Last Dir\"=\"$last\"" >"$store/settings.reg"
    # shellcheck disable=SC2086 # the command's words, file names without spaces
    read -r _ _ _ _ seconds used < <("$build/bench/zorozod_bench_measure" --first-paint \
      "$build/bench/libzorozod_bench_first_paint.so" ${entry##*|})
    cpu[$name]+="$used " wall[$name]+="$seconds "
  done
done
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
bare=$(median "${cpu[bare Qt Widgets window]}")
text=$(median "${cpu[bare window with one line of text]}")
for entry in "${programs[@]}"; do
  name=${entry%%|*}
  awk -v name="$name" -v c="$(median "${cpu[$name]}")" -v w="$(median "${wall[$name]}")" -v b="$bare" -v t="$text" \
    'BEGIN { printf "| %s | %.1f | %.1f | %.2f | %.2f |\n", name, c * 1000, w * 1000, c / b, c / t }'
done
INNER
