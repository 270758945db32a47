#!/usr/bin/env bash
# The house rules, checked; fails on any finding:
#  - the format of every C++ file (.clang-format);
#  - the layering of src/: a folder includes only the folders listed before
#    it in src/CMakeLists.txt, so no two folders include each other, and
#    file/ includes nothing of settings/;
#  - one file per platform: no source file under src/ holds #ifdef _WIN32;
#  - clang-tidy's checks (.clang-tidy) on every source file of src/.
# Needs the build folder's compile commands: run after scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
[ -f build/compile_commands.json ] || bash scripts/build.sh
status=0

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "lint: the files above are not in the house format (clang-format -i FILE mends them)"
  status=1
fi

read -r -a order < <(sed -n 's/^set(ZOROZOD_FOLDERS \([a-z ]*\))$/\1/p' src/CMakeLists.txt)
rank() { local i; for i in "${!order[@]}"; do [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }; done; echo -1; }
for file in $(git ls-files 'src/*.cpp' 'src/*.h'); do
  folder=$(cut -d/ -f2 <<<"$file")
  mine=$(rank "$folder")
  for used in $(sed -n 's/^#include "\([a-z]*\)\/.*/\1/p' "$file" | sort -u); do
    [ "$used" = "$folder" ] && continue
    theirs=$(rank "$used")
    if [ "$theirs" -lt 0 ] || [ "$theirs" -ge "$mine" ]; then
      echo "lint: $file includes $used/, which is not below $folder/"
      status=1
    fi
  done
done

# What differs between the platforms is in a file of each, which the
# folder's CMakeLists.txt chooses: no source file holds code for two.
for file in $(git ls-files 'src/*.cpp'); do
  if grep -q '_WIN32' "$file"; then
    echo "lint: $file holds code for two platforms (#ifdef _WIN32): make a file of each"
    status=1
  fi
done
# Saving and reading files knows nothing of where the settings are kept.
if git grep -q '#include "settings/' -- 'src/file/'; then
  echo "lint: src/file/ includes settings/: the caller stores what a file operation hands back"
  status=1
fi

# The Windows files need the Windows headers; they are checked by their build.
mapfile -t tidy < <(git ls-files 'src/*.cpp' | grep -v -e 'Windows\.cpp$' -e WindowsText.cpp -e RegistrySettingsStore.cpp)
if ! printf '%s\n' "${tidy[@]}" | xargs -P 2 -n 6 clang-tidy -p build --quiet >build/clang-tidy.log 2>&1; then
  grep -E 'warning:|error:' build/clang-tidy.log || cat build/clang-tidy.log
  echo "lint: clang-tidy found the above"
  status=1
fi

[ "$status" -eq 0 ] && echo "lint: format, layering and clang-tidy clean"
exit "$status"
