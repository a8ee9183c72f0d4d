#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs the game.
# Extra arguments go to the game (for example --headless --bot careful --levels 5).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target ornel
if [ "$#" -eq 0 ]; then
  set -- --headless --bot careful --levels 5 --prefs "${XDG_DATA_HOME:-$HOME/.local/share}/ornel-prefs.json"
  mkdir -p "${XDG_DATA_HOME:-$HOME/.local/share}"
fi
exec build/release/ornel "$@"
