#!/usr/bin/env bash
# Installs what building and testing need on Debian 12. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build clang-format pkg-config
  libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  fonts-quicksand fonts-material-design-icons-iconfont python3-fonttools
  libgtest-dev libgmock-dev libbenchmark-dev
  libglfw3-dev libgles-dev libopenal-dev
  xvfb libgl1-mesa-dri libegl-mesa0 libglx-mesa0 libx11-dev libxtst-dev
  clang-14 libc++-14-dev libc++abi-14-dev libclang-rt-14-dev
  emscripten node-acorn nodejs
  chromium qrencode
)

# Debian's nodejs comes without npm; some Node builds bring their own.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The web build's tools from npm, pinned by package-lock.json: the closure
# compiler that minifies the page's script and the browser tests' driver
# (which drives Debian's Chromium; it never downloads a browser).
cd "$(dirname "$0")/.."
lock_sum=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ "$(cat node_modules/.ornel-lock 2>/dev/null)" != "$lock_sum" ]; then
  echo "Installing the web build's npm tools"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null
  echo "$lock_sum" > node_modules/.ornel-lock
fi
