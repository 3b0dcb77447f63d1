#!/usr/bin/env bash
# Used by ./play --web, ./test and bench/figures.sh: installs what the browser build needs when it is
# missing (the compiler, a browser for the tests, the header-only libraries), builds SDL2 and Bullet
# for WebAssembly from Debian's source packages once per machine, into a folder of the user's cache
# named by the compiler's and the libraries' versions (DIRTLINE_WEB_DEPS sets another), so that a
# fresh clone does not build them again; then configures and builds the game into build-web/ (the
# page to serve is build-web/site/).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

packages=(emscripten node-acorn nodejs cmake ninja-build chromium python3-websocket libgtest-dev libgmock-dev
  libglm-dev nlohmann-json3-dev libstb-dev libcli11-dev fonts-dejavu-core)
tools/install-packages.sh "${packages[@]}"

# The optimiser is a node program that needs Debian's acorn.
NODE_PATH=$(dirname "$(dpkg -L node-acorn | grep '/nodejs/acorn$' | head -1)")
export NODE_PATH

sdl2=SDL2-2.26.5 bullet=bullet3-3.24
cache=${XDG_CACHE_HOME:-${HOME:+$HOME/.cache}}
deps=${DIRTLINE_WEB_DEPS:-${cache:+$cache/dirtline/web-deps/emscripten-$(emcc -dumpversion)-$sdl2-$bullet}}
deps=${deps:-$PWD/build-web/deps}
prefix=$deps/prefix
mkdir -p "$deps/src" "$prefix/include"
# Two clones set up at once take turns: the second finds the libraries built.
exec 9>"$deps/.lock"
flock 9

# The source packages come through a deb-src twin of the system's Debian entry.
fetch_sources() {
  (cd "$deps/src" && apt-get source --download-only -qq libsdl2 bullet >/dev/null 2>&1) && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "The web build needs Debian's source packages libsdl2 and bullet: add a deb-src entry to" >&2
    echo "/etc/apt/sources.list.d/ (a copy of the Debian entry with 'Types: deb-src'), run apt-get update," >&2
    echo "then run this again." >&2
    exit 1
  fi
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    local entry=/etc/apt/sources.list.d/debian-src.sources
    [[ -f $entry ]] || sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$entry"
  else
    local entry=/etc/apt/sources.list.d/debian-src.list
    [[ -f $entry ]] || grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' >"$entry"
  fi
  echo "Using $entry (a deb-src twin of the Debian entry) for the web build's source packages" >&2
  apt-get update -qq
  (cd "$deps/src" && apt-get source --download-only -qq libsdl2 bullet >/dev/null 2>&1) ||
    { echo "apt-get source libsdl2 bullet failed" >&2; exit 1; }
}

unpack() {  # unpack TARBALL-GLOB DIR: a fetched source package's orig tarball, once
  [[ -d $deps/src/$2 ]] && return 0
  local tarball
  tarball=$(ls "$deps"/src/$1 | head -1)
  tar -xf "$tarball" -C "$deps/src"
  [[ -d $deps/src/$2 ]] || { echo "unpacking $tarball did not give $2" >&2; exit 1; }
}

if [[ ! -f $prefix/lib/libSDL2.a || ! -f $prefix/lib/libBulletDynamics.a ]]; then
  ls "$deps"/src/libsdl2_*.orig.tar.* "$deps"/src/bullet_*.orig.tar.* >/dev/null 2>&1 || fetch_sources
  unpack 'libsdl2_*.orig.tar.*' $sdl2
  unpack 'bullet_*.orig.tar.*' $bullet
  echo "Building SDL2 and Bullet for WebAssembly into $prefix (once)" >&2
  if [[ ! -f $prefix/lib/libSDL2.a ]]; then
    emcmake cmake -S "$deps/src/$sdl2" -B "$deps/build-sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    cmake --build "$deps/build-sdl2" --target install >/dev/null
  fi
  if [[ ! -f $prefix/lib/libBulletDynamics.a ]]; then
    emcmake cmake -S "$deps/src/$bullet" -B "$deps/build-bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DUSE_DOUBLE_PRECISION=OFF -DBUILD_SHARED_LIBS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
      -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF \
      -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    cmake --build "$deps/build-bullet" --target install >/dev/null
  fi
fi

# Header-only libraries are copied, never included from the system root: em++ would then take
# glibc's headers for its own.
for d in nlohmann glm stb CLI gtest gmock; do
  [[ -d $prefix/include/$d ]] || cp -r "/usr/include/$d" "$prefix/include/$d"
done
exec 9>&-

if [[ ! -f build-web/CMakeCache.txt ]]; then
  emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DDIRTLINE_WEB_PREFIX="$prefix" >/dev/null
elif ! grep -qxF "DIRTLINE_WEB_PREFIX:PATH=$prefix" build-web/CMakeCache.txt; then
  cmake build-web -DDIRTLINE_WEB_PREFIX="$prefix" >/dev/null
fi
cmake --build build-web --parallel "${DIRTLINE_JOBS:-$(nproc)}"
