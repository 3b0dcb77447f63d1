#!/usr/bin/env bash
# Shared by ./play and ./test: installs the Debian packages the game needs when they are missing,
# then configures and builds into build/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

packages=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libbullet-dev libopenal-dev libglm-dev nlohmann-json3-dev libstb-dev libepoxy-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libgl1-mesa-dri libegl-dev libgles-dev fonts-dejavu-core
  clang-14
  strace)  # the save tests kill the game at chosen renames through strace
# Only for the save store's fuzz target (tools/setup.sh --fuzz); clang-14 itself builds the tree a
# second time in ./test, so that the code stays inside what that compiler accepts.
fuzz_packages=(libclang-rt-14-dev)
if [[ ${1:-} == --fuzz ]]; then packages+=("${fuzz_packages[@]}"); fi

tools/install-packages.sh "${packages[@]}"

# Under CI (the variable CI set) every compiler warning is an error.
werror=OFF
if [[ -n ${CI:-} && ${CI:-} != 0 && ${CI:-} != false ]]; then werror=ON; fi
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIRTLINE_WERROR=$werror >/dev/null
elif ! grep -q "^DIRTLINE_WERROR:BOOL=$werror$" build/CMakeCache.txt; then
  cmake build -DDIRTLINE_WERROR=$werror >/dev/null
fi
cmake --build build --parallel "$(nproc)"
