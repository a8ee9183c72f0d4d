#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"

# The game also builds with clang 14, libc++ and no exceptions (what the web
# build compiles with), and plays the same game there, byte for byte.
cmake --preset portable >/dev/null
cmake --build --preset portable -j"$(nproc)" --target ornel
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
run=(--headless --bot careful --levels 2 --seed 4)
build/release/ornel "${run[@]}" --trace "$check/gcc.jsonl" >/dev/null
build/portable/ornel "${run[@]}" --trace "$check/clang.jsonl" >/dev/null
if ! cmp -s "$check/gcc.jsonl" "$check/clang.jsonl"; then
  echo "The g++/libstdc++ and clang/libc++ builds traced different games" >&2
  exit 1
fi
echo "Portable build: same trace as the release build"

ctest --preset release
