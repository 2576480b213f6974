#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test. Idempotent: when everything is
# present it only checks and returns.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libsdl2-image-dev libcairo2-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
    libxml2-dev libogg-dev libvorbis-dev libtheora-dev libfluidsynth-dev timgm6mb-soundfont
    xvfb xauth clang libclang-rt-14-dev clang-tidy clang-format
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
