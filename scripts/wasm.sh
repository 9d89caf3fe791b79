#!/usr/bin/env bash
# The browser build. Sets up what it needs once (an Emscripten toolchain in a Debian trixie chroot,
# SDL2, Bullet and GoogleTest built from Debian's sources, puppeteer-core), caches it under
# .cache/wasm, builds build/wasm/web/pellwick.html and serves it on http://localhost:8080/pellwick.html
# with the headers that threads need.
#   bash scripts/wasm.sh           set up, build, serve (PORT=N for another port)
#   bash scripts/wasm.sh build     set up and build only
#   bash scripts/wasm.sh test      set up, build, run the unit tests under node and the browser test
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="$root/.cache/wasm"          # inside the project: the chroot sees the project only
chroot_dir="$cache/trixie"
prefix="$cache/prefix"          # the libraries built for WebAssembly
jobs="${PELLWICK_WASM_JOBS:-2}"
mode="${1:-serve}"
case "$mode" in
  serve|build|test) ;;
  *) echo "wasm: unknown mode $mode (serve, build or test)" >&2; exit 2 ;;
esac

# Each step says how long the script has run, and a failure names the step it stopped in.
current="starting"
step() { current="$*"; printf 'wasm: [%dm%02ds] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"; }
fail() { echo "wasm: $*" >&2; exit 1; }
trap 'code=$?; [ "$code" -eq 0 ] || echo "wasm: FAILED (exit $code) after $((SECONDS / 60))m$((SECONDS % 60))s while $current" >&2' EXIT

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

host_packages() {
  local missing=()
  for p in debootstrap chromium; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  step "installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Runs a command inside the chroot, with the project (and so the cache) at the same path, in a
# mount namespace of its own so that nothing stays mounted afterwards.
in_chroot() {
  $sudo unshare -m -- bash -c '
    set -e
    c="$1"; r="$2"; shift 2
    mount --bind /proc "$c/proc"
    mount --rbind /dev "$c/dev"
    mkdir -p "$c$r"
    mount --bind "$r" "$c$r"
    exec chroot "$c" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/root LANG=C.UTF-8 \
      bash -c "cd \"\$0\" && exec \"\$@\"" "$r" "$@"' in_chroot "$chroot_dir" "$root" "$@"
}

# The Debian mirror this machine's apt uses (its first non-security source), or $PELLWICK_DEBIAN_MIRROR.
debian_mirror() {
  if [ -n "${PELLWICK_DEBIAN_MIRROR:-}" ]; then echo "$PELLWICK_DEBIAN_MIRROR"; return; fi
  local uri
  uri="$( { grep -hsE '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}'
            grep -hsE '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | sed -E 's/\[[^]]*\] *//' | awk '{print $2}'
          } | grep -v -- '-security' | head -1)"
  [ -n "$uri" ] || fail "no Debian mirror in /etc/apt: set PELLWICK_DEBIAN_MIRROR"
  echo "$uri"
}

# What the chroot holds; the stamp keeps the list, so a changed list installs again.
chroot_packages="emscripten cmake ninja-build make dpkg-dev nlohmann-json3-dev libstb-dev libglm-dev fonts-dejavu-core"

toolchain() {
  [ "$(cat "$cache/chroot.done" 2>/dev/null)" = "$chroot_packages" ] && return 0
  mkdir -p "$cache"
  local mirror
  mirror="$(debian_mirror)"
  if [ ! -x "$chroot_dir/usr/bin/apt-get" ]; then
    step "making a Debian trixie chroot in $chroot_dir"
    rm -rf "$chroot_dir"
    $sudo debootstrap --variant=minbase trixie "$chroot_dir" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
      { tail -20 "$cache/debootstrap.log" >&2; fail "debootstrap failed (whole log: $cache/debootstrap.log)"; }
  fi
  echo "deb-src $mirror trixie main" | $sudo tee "$chroot_dir/etc/apt/sources.list.d/src.list" >/dev/null
  step "installing Emscripten and the header-only libraries in the chroot"
  in_chroot apt-get update -qq
  # shellcheck disable=SC2086 # one word per package
  in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $chroot_packages >/dev/null
  echo "$chroot_packages" >"$cache/chroot.done"
}

# Flags every WebAssembly object is built with: threads and exceptions must match across the link.
wasm_flags="-pthread -fexceptions"

# SDL2, Bullet and GoogleTest from Debian's source packages, built with emcc into $prefix.
libraries() {
  [ -f "$cache/libraries.done" ] && return 0
  local src="$cache/src"
  mkdir -p "$src" "$prefix"
  step "fetching the sources of SDL2, Bullet and GoogleTest"
  in_chroot bash -c "cd '$src' && rm -rf ./* && apt-get source -qq -o APT::Sandbox::User=root --download-only libsdl2 bullet googletest >/dev/null &&
                     for d in *.dsc; do dpkg-source -x --no-check \"\$d\" >/dev/null; done"
  local sdl bullet gtest
  sdl="$(find "$src" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)"
  bullet="$(find "$src" -maxdepth 1 -type d -name 'bullet-*' | head -1)"
  gtest="$(find "$src" -maxdepth 1 -type d -name 'googletest-*' | head -1)"
  [ -n "$sdl" ] && [ -n "$bullet" ] && [ -n "$gtest" ] || fail "a source package is missing in $src"
  local common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
                "-DCMAKE_C_FLAGS=$wasm_flags" "-DCMAKE_CXX_FLAGS=$wasm_flags")
  step "building SDL2 ($(basename "$sdl"))"
  in_chroot emcmake cmake -S "$sdl" -B "$cache/build/sdl2" "${common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_PTHREADS=ON >"$cache/sdl2.log" 2>&1 || { tail -30 "$cache/sdl2.log" >&2; fail "SDL2 configure failed"; }
  in_chroot cmake --build "$cache/build/sdl2" -j "$jobs" --target install >>"$cache/sdl2.log" 2>&1 ||
    { tail -30 "$cache/sdl2.log" >&2; fail "SDL2 build failed"; }
  step "building Bullet ($(basename "$bullet"))"
  in_chroot emcmake cmake -S "$bullet" -B "$cache/build/bullet" "${common[@]}" -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    >"$cache/bullet.log" 2>&1 || { tail -30 "$cache/bullet.log" >&2; fail "Bullet configure failed"; }
  in_chroot cmake --build "$cache/build/bullet" -j "$jobs" --target install >>"$cache/bullet.log" 2>&1 ||
    { tail -30 "$cache/bullet.log" >&2; fail "Bullet build failed"; }
  step "building GoogleTest ($(basename "$gtest"))"
  in_chroot emcmake cmake -S "$gtest" -B "$cache/build/gtest" "${common[@]}" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF \
    >"$cache/gtest.log" 2>&1 || { tail -30 "$cache/gtest.log" >&2; fail "GoogleTest configure failed"; }
  in_chroot cmake --build "$cache/build/gtest" -j "$jobs" --target install >>"$cache/gtest.log" 2>&1 ||
    { tail -30 "$cache/gtest.log" >&2; fail "GoogleTest build failed"; }
  # The header-only libraries come from the chroot's Debian packages.
  mkdir -p "$prefix/include"
  for d in nlohmann stb glm; do rm -rf "$prefix/include/$d"; cp -r "$chroot_dir/usr/include/$d" "$prefix/include/"; done
  touch "$cache/libraries.done"
}

build() {
  step "building the page (build/wasm/web)"
  in_chroot cmake --preset wasm >/dev/null
  in_chroot cmake --build --preset wasm -j "$jobs"
}

# puppeteer-core drives the system's Chromium (it downloads no browser of its own).
node_packages() {
  local dir="$root/tests/web"
  if [ ! -d "$dir/node_modules/puppeteer-core" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules" ]; then
    step "installing puppeteer-core"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    touch "$dir/node_modules"
  fi
}

unit_tests() {
  step "unit tests under node (tests that start processes are left out)"
  in_chroot ctest --preset wasm -j "$jobs"
}

browser_test() {
  node_packages
  local native="$root/build/release/src/app/pellwick"
  [ -x "$native" ] || fail "the browser test compares with the native build: build it first (bash scripts/test.sh)"
  step "browser test in headless Chromium"
  PELLWICK_NATIVE="$native" PELLWICK_WEB_DIR="$root/build/wasm/web" node --test "$root/tests/web/"
}

host_packages
toolchain
libraries
build
case "$mode" in
  build) step "built" ;;
  test) unit_tests; browser_test; step "all browser tests passed" ;;
  serve) exec node "$root/scripts/serve-web.mjs" "$root/build/wasm/web" "${PORT:-8080}" ;;
esac
