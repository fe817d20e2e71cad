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

# Both Droid fonts, at the paths the font set searches on the desktop: the Full one has the
# kana and ideographs, the other all of Hangul.
cjk=(/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
  /usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf)
if [ ! -f "$out/fonts-cjk.data" ] || [ "$(ls -t "$out/fonts-cjk.data" "${cjk[@]}" | head -n 1)" != "$out/fonts-cjk.data" ]; then
  args=()
  for f in "${cjk[@]}"; do args+=("$f@$f"); done
  python3 /usr/share/emscripten/tools/file_packager.py "$out/fonts-cjk.data" --preload "${args[@]}" \
    --js-output="$out/fonts-cjk.js" >/dev/null
fi
echo "web build: $out/index.html"
