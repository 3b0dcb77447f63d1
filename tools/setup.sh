#!/usr/bin/env bash
# Shared by ./play and ./test: installs the Debian packages the game needs when they are missing,
# then configures and builds into build/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

packages=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libbullet-dev libopenal-dev libglm-dev nlohmann-json3-dev libstb-dev libepoxy-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libgl1-mesa-dri libegl-dev libgles-dev fonts-dejavu-core)
# Only for the save store's fuzz target (tools/setup.sh --fuzz): the game builds without clang.
fuzz_packages=(clang-14 libclang-rt-14-dev)
if [[ ${1:-} == --fuzz ]]; then packages+=("${fuzz_packages[@]}"); fi

tools/install-packages.sh "${packages[@]}"

if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --parallel "$(nproc)"
