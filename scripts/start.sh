#!/usr/bin/env bash
# Installs what is needed, builds, makes the settings folder, and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh
# The machine's settings folder, as the package makes it: the group zorozod, mode 2770.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" sh data/postinst configure
exec build/zorozod-editor
