#!/usr/bin/env bash
# Soak: the careful bot for many levels and the reckless bot for many
# frames, each to the end, sampling resident memory as it goes. Fails when
# memory grows after the first levels, when a run fails, or when the
# preferences file it leaves is not consistent with the run's summary.
#   scripts/soak.sh [LEVELS FRAMES]     (default 1000 levels, 200000 frames)
# Expects a built build/release/ornel.
set -euo pipefail
cd "$(dirname "$0")/.."

levels=${1:-1000}
frames=${2:-200000}
ornel=${ORNEL:-build/release/ornel}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rss() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || true; }

# Runs ornel with the arguments given, sampling its resident set (KB) every
# 0.05 s into $work/rss; the summary line goes to $work/summary.
run() {
  : >"$work/rss"
  "$ornel" "$@" >"$work/out" 2>&1 &
  local pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    local r
    r=$(rss "$pid")
    [ -n "$r" ] && echo "$r" >>"$work/rss"
    sleep 0.05
  done
  wait "$pid"
  tail -n 1 "$work/out" >"$work/summary"
}

# Memory is flat when the largest sample of the last half exceeds the
# largest of the first quarter (after start-up) by less than 5 % + 2 MB.
check_flat() {
  local name=$1
  awk -v name="$name" '{ v[NR] = $1 } END {
    if (NR < 8) { printf "%s: %d samples, %d KB (too short to judge)\n", name, NR, v[NR]; exit 0 }
    early = 0; late = 0
    for (i = int(NR / 8) + 1; i <= int(NR / 4); i++) if (v[i] > early) early = v[i]
    for (i = int(NR / 2); i <= NR; i++) if (v[i] > late) late = v[i]
    printf "%s: %d samples, resident %d KB early, %d KB late\n", name, NR, early, late
    if (late > early * 1.05 + 2048) { print name ": resident memory grew" > "/dev/stderr"; exit 1 }
  }' "$work/rss"
}

field() { sed -n "s/.*\"$1\": *\(-\?[0-9]*\).*/\1/p" "$2" | head -n 1; }

check_prefs() {
  local name=$1 prefs=$2
  local level continues summary_continues
  [ -f "$prefs" ] || { echo "$name: no preferences file" >&2; exit 1; }
  # A counter never stored is at its start, 1.
  level=$(field CurrentLevelKey "$prefs")
  continues=$(field CurrentLevelContinuesKey "$prefs")
  level=${level:-1}
  continues=${continues:-1}
  summary_continues=$(sed -n 's/.*"continuesIndex":\(-\?[0-9]*\).*/\1/p' "$work/summary")
  if [ "$continues" != "$summary_continues" ] \
    || [ "$level" -ne $(((continues - 1) % 5 + 1)) ]; then
    echo "$name: preferences not consistent (level $level, continues $continues, run $summary_continues)" >&2
    exit 1
  fi
  echo "$name: preferences consistent (level $level, continues $continues)"
}

start=$SECONDS
run --headless --bot careful --levels "$levels" --seed 3 --prefs "$work/careful.json"
check_flat "careful bot, $levels levels"
check_prefs "careful bot" "$work/careful.json"
echo "careful bot: $(cat "$work/summary" | cut -c1-80)... in $((SECONDS - start)) s"

start=$SECONDS
run --headless --bot reckless --frames "$frames" --seed 5 --prefs "$work/reckless.json"
check_flat "reckless bot, $frames frames"
check_prefs "reckless bot" "$work/reckless.json"
echo "reckless bot: $(cat "$work/summary" | cut -c1-80)... in $((SECONDS - start)) s"
