#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running the game need, or with
# arguments those packages instead (the web build and the browser tests name theirs).
# Does nothing when everything is already there; runs apt-get (as root or through sudo) otherwise.
set -euo pipefail

# Each is used: the compilers and build tools (clang and its libFuzzer runtime for the fuzz
# build), the test and benchmark libraries, the libraries the game links (ICU, toml++, CLI11,
# PCG, cairo, SDL2 with SDL2_mixer), the font the artwork is drawn in, Xvfb with the xauth that
# xvfb-run needs (the game's own advice when there is no display), the style check, and the
# 64-bit ARM cross compiler with qemu-user that build and run the simulator's check on ARM.
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libtomlplusplus-dev libcli11-dev libpcg-cpp-dev libcairo2-dev
  libsdl2-dev libsdl2-mixer-dev
  fonts-dejavu-core xvfb xauth clang-format
  g++-aarch64-linux-gnu qemu-user
)
[ $# -gt 0 ] && packages=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
