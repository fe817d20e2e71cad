#!/usr/bin/env bash
# Builds the libraries the browser build links, with emscripten, from Debian's source packages,
# and prints the folder that holds them (include/ and lib/).
#   tools/web/build_deps.sh [JOBS]
# Each library is built once into the cache (RUBBLE_WEB_CACHE, else ~/.cache/rubble-web) under
# a name made of its Debian version and the compiler's version, so a new release of either
# builds it again and an unchanged one is taken as it is. Header-only libraries (glm,
# nlohmann-json) come from the machine's own includes: they are the same on every platform.
#
# Most libraries are compiled file by file rather than through their own build systems: their
# configure steps probe the compiler hundreds of times, which takes minutes under emcc, while
# the platform's choices are already made in their sources (SDL's emscripten configuration).
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
cache=${RUBBLE_WEB_CACHE:-$HOME/.cache/rubble-web}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emver=$(emcc -dumpversion 2>/dev/null || echo unknown)
cflags=(-O2 -fno-exceptions)
tag=em$emver

log() { echo "web deps: $*" >&2; }

# compile OUT_LIB FLAGS... -- SOURCES...: compiles the sources in parallel into one archive.
compile() {
  local out=$1 flags=() objs
  shift
  while [ "$1" != -- ]; do
    flags+=("$1")
    shift
  done
  shift
  objs=$(mktemp -d "$cache/.objs.XXXXXX")
  printf '%s\0' "$@" | xargs -0 -P "$jobs" -I{} bash -c \
    'o="$0/$(echo "{}" | tr / _).o"; case "{}" in *.cpp) c=em++ ;; *) c=emcc ;; esac; "$c" "${@}" -c "{}" -o "$o"' \
    "$objs" "${flags[@]}" || {
    rm -rf "$objs"
    return 1
  }
  rm -f "$out"
  emar rcs "$out" "$objs"/*.o
  rm -rf "$objs"
}

# begin NAME SRC: sets $dest to the library's cache folder; false when it is already built.
begin() {
  dest=$cache/lib/$(basename "$2")-$tag
  [ -f "$dest/.done" ] && return 1
  log "building $1 ($(basename "$2"))"
  rm -rf "$dest"
  mkdir -p "$dest/include" "$dest/lib"
}
finish() { touch "$dest/.done"; }

sdl_src=$(tools/web/debian_source.sh libsdl2)
ttf_src=$(tools/web/debian_source.sh libsdl2-ttf)
img_src=$(tools/web/debian_source.sh libsdl2-image)
ft_src=$(tools/web/debian_source.sh freetype)
bullet_src=$(tools/web/debian_source.sh bullet)
sqlite_src=$(tools/web/debian_source.sh sqlite3)
# Bookworm's Recast/Detour sources are missing from the mirror; the next release's are there.
recast_src=$(tools/web/debian_source.sh recastnavigation sid)

if begin SDL2 "$sdl_src"; then
  s=$sdl_src/src
  # The emscripten configuration in SDL's headers decides the drivers; these are its folders.
  # Threads are off there, so the generic (single-threaded) thread code is the one that fits.
  srcs=()
  for d in "" atomic audio audio/disk audio/dummy audio/emscripten cpuinfo events file filesystem/emscripten \
    haptic haptic/dummy joystick joystick/emscripten joystick/virtual libm loadso/dlopen locale locale/emscripten \
    misc misc/emscripten power power/emscripten render render/opengles2 render/software sensor sensor/dummy \
    stdlib thread thread/generic timer timer/unix video video/emscripten video/yuv2rgb; do
    for f in "$s/$d"/*.c; do srcs+=("$f"); done
  done
  compile "$dest/lib/libSDL2.a" "${cflags[@]}" -I"$sdl_src/include" -I"$s" -- "${srcs[@]}"
  mkdir -p "$dest/include/SDL2"
  cp "$sdl_src"/include/*.h "$dest/include/SDL2/"
  finish
fi
sdl_inc=$cache/lib/$(basename "$sdl_src")-$tag/include/SDL2

if begin FreeType "$ft_src"; then
  # Only what TrueType fonts need: the game ships .ttf files and renders them smoothed, with
  # outlines (the stroker) and synthetic bold.
  cat >"$dest/include/rubble_ftmodule.h" <<'EOF'
FT_USE_MODULE(FT_Module_Class, autofit_module_class)
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, psnames_module_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
EOF
  b=$ft_src/src
  compile "$dest/lib/libfreetype.a" "${cflags[@]}" -DFT2_BUILD_LIBRARY -DFT_CONFIG_MODULES_H='"rubble_ftmodule.h"' \
    -I"$dest/include" -I"$ft_src/include" -- \
    "$b"/base/{ftsystem,ftinit,ftdebug,ftbase,ftbbox,ftbitmap,ftglyph,ftstroke,ftsynth,ftmm}.c \
    "$b"/truetype/truetype.c "$b"/sfnt/sfnt.c "$b"/smooth/smooth.c "$b"/autofit/autofit.c "$b"/psnames/psnames.c "$b"/gzip/ftgzip.c
  cp -r "$ft_src/include/." "$dest/include/"
  finish
fi
ft_inc=$cache/lib/$(basename "$ft_src")-$tag/include

if begin SDL2_ttf "$ttf_src"; then
  compile "$dest/lib/libSDL2_ttf.a" "${cflags[@]}" -DTTF_USE_HARFBUZZ=0 -I"$sdl_inc" -I"$ft_inc" -- "$ttf_src/SDL_ttf.c"
  mkdir -p "$dest/include/SDL2"
  cp "$ttf_src/SDL_ttf.h" "$dest/include/SDL2/"
  finish
fi

if begin SDL2_image "$img_src"; then
  # The game reads and writes PNG only: the single-file decoder and encoder that SDL_image
  # carries do that without libpng and zlib. The other formats' files compile to stubs that
  # report the format as unsupported.
  srcs=()
  for f in "$img_src"/IMG*.c; do [ "${f##*/}" = IMG_WIC.c ] || srcs+=("$f"); done
  compile "$dest/lib/libSDL2_image.a" "${cflags[@]}" -DLOAD_PNG -DUSE_STBIMAGE -DSDL_IMAGE_SAVE_PNG=1 \
    -I"$sdl_inc" -I"$img_src" -- "${srcs[@]}"
  mkdir -p "$dest/include/SDL2"
  cp "$img_src/SDL_image.h" "$dest/include/SDL2/"
  finish
fi

if begin Bullet "$bullet_src"; then
  b=$bullet_src/src
  mapfile -d '' srcs < <(find "$b/LinearMath" "$b/BulletCollision" "$b/BulletDynamics" -name '*.cpp' -print0 | sort -z)
  compile "$dest/lib/libBullet.a" "${cflags[@]}" -I"$b" -- "${srcs[@]}"
  mkdir -p "$dest/include/bullet"
  (cd "$b" && find . -name '*.h' -exec cp --parents -t "$dest/include/bullet" {} +)
  finish
fi

if begin SQLite "$sqlite_src"; then
  # The amalgamation is generated by SQLite's own build on this machine (with tclsh), then
  # compiled for the browser like any other single file.
  gen=$(mktemp -d "$cache/.sqlite.XXXXXX")
  (cd "$gen" && "$sqlite_src/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
  cp "$gen/sqlite3.c" "$gen/sqlite3.h" "$dest/include/"
  rm -rf "$gen"
  # Threads are off in the browser build; extensions cannot be loaded there.
  compile "$dest/lib/libsqlite3.a" "${cflags[@]}" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -- "$dest/include/sqlite3.c"
  rm "$dest/include/sqlite3.c"
  finish
fi

if begin Recast/Detour "$recast_src"; then
  r=$recast_src
  srcs=("$r"/Recast/Source/*.cpp "$r"/Detour/Source/*.cpp "$r"/DetourCrowd/Source/*.cpp)
  compile "$dest/lib/libRecast.a" "${cflags[@]}" -I"$r/Recast/Include" -I"$r/Detour/Include" \
    -I"$r/DetourCrowd/Include" -- "${srcs[@]}"
  mkdir -p "$dest/include/recastnavigation"
  cp "$r"/Recast/Include/*.h "$r"/Detour/Include/*.h "$r"/DetourCrowd/Include/*.h "$dest/include/recastnavigation/"
  finish
fi

# One folder for the game's build to point at, named after everything in it.
key=$(for s in "$sdl_src" "$ttf_src" "$img_src" "$ft_src" "$bullet_src" "$sqlite_src" "$recast_src"; do
  basename "$s"
done | sha256sum | cut -c1-16)
prefix=$cache/prefix/$tag-$key
if [ ! -f "$prefix/.done" ]; then
  rm -rf "$prefix"
  mkdir -p "$prefix/include" "$prefix/lib"
  for s in "$sdl_src" "$ttf_src" "$img_src" "$ft_src" "$bullet_src" "$sqlite_src" "$recast_src"; do
    d=$cache/lib/$(basename "$s")-$tag
    cp -r "$d/include/." "$prefix/include/"
    cp "$d"/lib/*.a "$prefix/lib/"
  done
  for d in glm nlohmann; do ln -sfn "/usr/include/$d" "$prefix/include/$d"; done
  touch "$prefix/.done"
fi
echo "$prefix"
