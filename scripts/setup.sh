#!/usr/bin/env bash
# Installs what the program and its tests need on Debian 12, when missing.
set -euo pipefail
packages=(build-essential cmake ninja-build qt6-base-dev libgl-dev libgtest-dev libzip-dev libxcb1-dev
          qt6-qpa-plugins qt6-translations-l10n fonts-noto-cjk fonts-vlgothic poppler-utils qpdf libqpdf-dev
          xvfb xauth openbox x11-utils xdotool imagemagick python3
          mecab libmecab-dev mecab-ipadic-utf8
          dpkg-dev file appstream desktop-file-utils clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
