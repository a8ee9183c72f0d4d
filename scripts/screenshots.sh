#!/usr/bin/env bash
# Saves every screen of the game, on a phone held upright and on a wide
# screen, into docs/screenshots/ (needs xvfb-run and a release build).
# Usage: scripts/screenshots.sh [NAME...]   (default: every screen)
set -euo pipefail
cd "$(dirname "$0")/.."
out=docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# name | frames | options | input script lines (';' between lines)
shots=(
  "start|150||"
  "move-phase|200|--bot careful|"
  "stop-phase|290|--bot careful|"
  "win|700|--bot careful|"
  "loading|734|--bot careful|"
  "lose|330|--bot reckless|"
  "pause|200||DRAG;160 tap PauseButton"
  "settings|220||150 tap SettingsButton"
  "tutorial|220||150 tap TutorialButton"
  "shop|220||150 tap ShopButton"
  "shop-weapons|260||150 tap ShopButton;200 tap WeaponsTabButton"
  "question|250||150 tap ShopButton;200 tap SkinCell5"
  "alert|250||150 tap ShopButton;200 tap SpeedUpgradeButton;210 tap SpeedUpgradeButton;220 tap SpeedUpgradeButton;230 tap SpeedUpgradeButton;240 tap SpeedUpgradeButton"
)

shoot() { # size file-prefix shot
  local size=$1 prefix=$2 shot=$3
  IFS='|' read -r name frames opts lines <<<"$shot"
  local w=${size%x*} h=${size#*x} args=(--seed 2 --frames "$frames" --screen "$size")
  # shellcheck disable=SC2206
  [ -n "$opts" ] && args+=($opts)
  if [ -n "$lines" ]; then
    local script="$tmp/$prefix$name.txt" x=$((w / 2)) y=$((h / 3))
    # a drag from the lower third upward starts the level, as a finger would
    lines=${lines//DRAG/"140 down $x $y;145 move $x $((y + 40));150 up $x $((y + 40))"}
    tr ';' '\n' <<<"$lines" >"$script"
    args+=(--input "$script")
  fi
  xvfb-run -a -s '-screen 0 2600x2000x24' build/release/ornel "${args[@]}" \
    --screenshot "$out/$prefix$name.png" >"$tmp/$prefix$name.log" 2>&1 ||
    { echo "$prefix$name failed:" >&2; cat "$tmp/$prefix$name.log" >&2; return 1; }
  grep -i -E 'cannot tap|no UI object' "$tmp/$prefix$name.log" >&2 || true
  echo "$out/$prefix$name.png"
}

want=("$@")
for shot in "${shots[@]}"; do
  name=${shot%%|*}
  if [ ${#want[@]} -gt 0 ] && [[ ! " ${want[*]} " == *" $name "* ]]; then continue; fi
  shoot 390x844 "" "$shot" &
  shoot 2400x1080 wide- "$shot" &
  wait -n || exit 1
  wait -n || exit 1
done
