#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"

# The game also builds with clang 14, libc++ and no exceptions (what the web
# build compiles with), and as WebAssembly with emscripten itself: the web
# tree builds the page and, from the same objects, the headless game for
# Node. Each plays the same game as the g++ build, byte for byte.
cmake --preset portable >/dev/null
cmake --build --preset portable -j"$(nproc)" --target ornel
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)" --target all ornel_node
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
run=(--headless --bot careful --levels 2 --seed 4)
build/release/ornel "${run[@]}" --share "$check/level.txt" --trace "$check/gcc.jsonl" >/dev/null
build/portable/ornel "${run[@]}" --trace "$check/clang.jsonl" >/dev/null
# Node 18+ has a fetch that cannot read the .wasm beside the script by path.
node --no-experimental-fetch build/web/ornel_node.js "${run[@]}" --trace "$check/wasm.jsonl" >/dev/null
# The level the g++ build shared replays alike in every build.
replay=(--headless --replay "$check/level.txt")
build/release/ornel "${replay[@]}" --trace "$check/gcc-replay.jsonl" >/dev/null
build/portable/ornel "${replay[@]}" --trace "$check/clang-replay.jsonl" >/dev/null
node --no-experimental-fetch build/web/ornel_node.js "${replay[@]}" --trace "$check/wasm-replay.jsonl" >/dev/null
for other in clang wasm; do
  if ! cmp -s "$check/gcc.jsonl" "$check/$other.jsonl"; then
    echo "The g++ and $other builds traced different games" >&2
    exit 1
  fi
  if ! cmp -s "$check/gcc-replay.jsonl" "$check/$other-replay.jsonl"; then
    echo "The g++ and $other builds replayed a shared level differently" >&2
    exit 1
  fi
done
echo "Portable and WebAssembly builds: same trace as the release build, also replaying a shared level"

# The phone web build, played in Debian's Chromium as a touch phone.
node --test tests/browser/

ctest --preset release

# A bounded soak: memory flat and the preferences consistent over long runs.
scripts/soak.sh 50 100000

# The whole suite again under AddressSanitizer, UBSan and LeakSanitizer
# (clang), with the fuzz targets replaying their seed corpora and every kept
# finding once each.
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)"
ctest --preset asan
