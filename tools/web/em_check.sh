#!/usr/bin/env bash
# Compiles every game source with the browser toolchain's own compiler and standard library
# (emscripten's clang 14 with libc++ 13), without generating code. The desktop libc++ is newer
# and accepts things the browser build would reject (std::bit_cast, <coroutine>); this finds
# them on the desktop, in a few minutes, before any browser is involved.
#   tools/web/em_check.sh [JOBS]
# RUBBLE_WERROR=ON makes warnings fail it, as in CI.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
cache=${RUBBLE_WEB_CACHE:-$HOME/.cache/rubble-web}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# SDL's headers choose their configuration by platform, so they come from SDL's own sources;
# the Debian development package carries only the desktop's. The other libraries' headers are
# the same on every platform.
sdl=$(tools/web/debian_source.sh libsdl2)
inc=$cache/include/${sdl##*/}
if [ ! -f "$inc/.done" ]; then
  rm -rf "$inc"
  mkdir -p "$inc/SDL2"
  cp "$sdl"/include/*.h "$inc/SDL2/"
  cp /usr/include/SDL2/SDL_ttf.h /usr/include/SDL2/SDL_image.h "$inc/SDL2/"
  for d in glm nlohmann bullet recastnavigation epoxy; do ln -sfn "/usr/include/$d" "$inc/$d"; done
  cp /usr/include/sqlite3.h "$inc/"
  touch "$inc/.done"
fi

flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Wno-unused-parameter -Isrc
  -isystem "$inc" -isystem "$inc/SDL2" -isystem "$inc/bullet" -isystem "$inc/recastnavigation" -DRUBBLE_CONTENT_DIR=\"/content\")
[ "${RUBBLE_WERROR:-OFF}" = ON ] && flags+=(-Werror)

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export logs
count=$(find src -name '*.cpp' | wc -l)
find src -name '*.cpp' -print0 | sort -z |
  xargs -0 -P "$jobs" -I{} bash -c 'em++ "$@" "{}" >"$logs/$(echo "{}" | tr / _).log" 2>&1 || echo "{}" >>"$logs/failed"' _ "${flags[@]}"
if [ -s "$logs/failed" ]; then
  while read -r f; do
    echo "== $f"
    cat "$logs/$(echo "$f" | tr / _).log"
  done <"$logs/failed"
  echo "em_check: $(wc -l <"$logs/failed") of $count sources fail with the browser toolchain" >&2
  exit 1
fi
echo "em_check: all $count sources compile with the browser toolchain"
