#!/usr/bin/env bash
# Builds the game for the browser into build-web/: the page (index.html), the program
# (rubblecity.js, rubblecity.wasm), its content pack (rubblecity.data) and the pack of CJK
# fonts (fonts-cjk.js, fonts-cjk.data), which the page fetches only for Chinese, Japanese and
# Korean players.
#   tools/web/build_web.sh [JOBS]
# RUBBLE_WERROR=ON makes warnings fail it, as in CI.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
out=build-web

prefix=$(tools/web/build_deps.sh "$jobs")
emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUBBLE_WEB_PREFIX="$prefix" \
  -DRUBBLE_WERROR="${RUBBLE_WERROR:-OFF}" >/dev/null
cmake --build "$out" -j "$jobs"
cp tools/web/index.html "$out/index.html"

# The fonts browser::FontsToFetch names, at the paths the font set searches on the desktop.
# DroidSansFallback alone has all of Hangul and every kana and ideograph of our texts; the
# Full one would add 2 MB (gzipped) of characters no text uses.
cjk=(/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf)
# The pack is made again when a font changes or the list does.
if [ ! -f "$out/fonts-cjk.data" ] || [ "$(ls -t "$out/fonts-cjk.data" "${cjk[@]}" | head -n 1)" != "$out/fonts-cjk.data" ] ||
  [ "$(cat "$out/fonts-cjk.list" 2>/dev/null)" != "${cjk[*]}" ]; then
  args=()
  for f in "${cjk[@]}"; do args+=("$f@$f"); done
  # The packager's reminder about the filesystem does not apply: the game's own pack brings it.
  python3 /usr/share/emscripten/tools/file_packager.py "$out/fonts-cjk.data" --preload "${args[@]}" \
    --js-output="$out/fonts-cjk.js" 2>&1 >/dev/null | { grep -v FORCE_FILESYSTEM || true; } >&2
  echo "${cjk[*]}" >"$out/fonts-cjk.list"
fi
echo "web build: $out/index.html"
