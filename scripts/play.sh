#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs the game.
#
# With no arguments: builds the phone web build and serves it on every
# interface, prints the address to open on a phone on the same network with
# a QR code of it, and opens the desktop window as well when there is a
# display. Ctrl-C stops the server.
#   --local     serve on 127.0.0.1 only (no phone on the network can reach it)
#   --port N    serve on port N (default 8080, or the next free one)
# Any other arguments go to the game instead, for example:
#   scripts/play.sh --headless --bot careful --levels 5
set -euo pipefail
cd "$(dirname "$0")/.."

local_only=0
port=8080
game_args=()
while (($#)); do
  case "$1" in
    --local) local_only=1 ;;
    --port)
      [[ "${2:-}" =~ ^[0-9]+$ ]] || { echo "play.sh: --port needs a number" >&2; exit 2; }
      port=$2
      shift
      ;;
    *) game_args+=("$1") ;;
  esac
  shift
done

scripts/setup.sh
prefs="${XDG_DATA_HOME:-$HOME/.local/share}/ornel-prefs.json"
mkdir -p "$(dirname "$prefs")"

if ((${#game_args[@]})); then
  cmake --preset release >/dev/null
  cmake --build --preset release -j"$(nproc)" --target ornel
  exec build/release/ornel "${game_args[@]}"
fi

export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"

serve_args=(build/web/site --port "$port" --next-free --quiet)
host=127.0.0.1
if ((local_only)); then
  serve_args+=(--local)
else
  # The address a phone on the same network reaches this machine by.
  host=$(hostname -I 2>/dev/null | awk '{print $1}')
  host=${host:-127.0.0.1}
fi
log=$(mktemp)
python3 scripts/serve.py "${serve_args[@]}" >"$log" &
server=$!
stop() {
  kill "$server" 2>/dev/null || true
  rm -f "$log"
}
trap stop EXIT
trap 'exit 130' INT TERM
for _ in $(seq 50); do
  grep -q '^serving' "$log" && break
  kill -0 "$server" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
served_port=$(sed -n 's/^serving .*:\([0-9]*\)$/\1/p' "$log")
address="http://$host:$served_port/"
echo
echo "Ornel is served at $address"
if ((!local_only)); then
  echo "Open it on a phone on the same network (or scan this code):"
  qrencode -t ANSIUTF8 -m 2 "$address"
fi
echo "(Installing to the home screen and playing offline need a secure page: localhost, or https.)"

display_works() {
  [ -n "${WAYLAND_DISPLAY:-}" ] && return 0
  [ -n "${DISPLAY:-}" ] || return 1
  command -v xdpyinfo >/dev/null 2>&1 || return 0
  xdpyinfo >/dev/null 2>&1
}
if display_works; then
  # A display: the desktop window too (hold the left mouse button to run,
  # drag to steer, let go to stop).
  cmake --preset release >/dev/null
  cmake --build --preset release -j"$(nproc)" --target ornel
  build/release/ornel --prefs "$prefs" || true
fi
echo "Serving until Ctrl-C"
wait "$server"
