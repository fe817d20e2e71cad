#!/usr/bin/env bash
# Fetches and unpacks Debian's source package PKG into the web build's cache and prints the
# unpacked folder. The browser build compiles its libraries from these sources, because the web
# toolchain's own library downloads do not work offline.
#   tools/web/debian_source.sh PKG [SUITE]
# SUITE (e.g. sid) takes the package from that suite of the main archive instead of the
# machine's release, for a package whose release sources the mirror lacks; it has its own apt
# state, so the release's packages are never taken from it.
# The cache (RUBBLE_WEB_CACHE, else ~/.cache/rubble-web) lives outside the tree and is keyed by
# the package's version, so a new Debian release of PKG is fetched again and an old one is kept.
# apt checks every file against the signed archive index before it is unpacked.
set -euo pipefail
pkg=${1:?usage: debian_source.sh PKG [SUITE]}
suite=${2:-}
cache=${RUBBLE_WEB_CACHE:-$HOME/.cache/rubble-web}
apt_dir=$cache/apt${suite:+-$suite}
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$cache/src"
# apt keeps one lock per state folder; two builds fetching at once wait for each other here
# rather than one failing on apt's lock.
exec 9>"$apt_dir/fetch.lock"
flock 9

# A private source list and private state, so the machine's own apt set-up is left as it is.
write_sources() {
  local keep_security=$1 out=$apt_dir/parts/debian-src.sources
  if [ -n "$suite" ]; then
    # The main archive only, under the machine's own archive key.
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
      "${DEBIAN_MIRROR:-http://deb.debian.org/debian}" "$suite" /usr/share/keyrings/debian-archive-keyring.gpg >"$out"
  elif [ -f /etc/apt/sources.list.d/debian.sources ]; then
    awk -v keep="$keep_security" 'BEGIN { RS = ""; ORS = "\n\n" }
      /Types:[^\n]*deb/ { if (keep == "no" && /security/) next; sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
      /etc/apt/sources.list.d/debian.sources >"$out"
  else
    grep -E '^deb ' /etc/apt/sources.list | { [ "$keep_security" = no ] && grep -v security || cat; } |
      sed 's/^deb /deb-src /' >"$apt_dir/parts/debian-src.list"
  fi
}
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)

refresh() { apt-get "${apt_opts[@]}" update -qq >/dev/null; }

# The version apt would fetch names the cache folder.
dsc_of() {
  apt-get "${apt_opts[@]}" --print-uris -qq source "$pkg" 2>/dev/null | awk '$2 ~ /\.dsc$/ { print $2; exit }'
}

# Unpacks a "3.0 (quilt)" package by hand from its tarballs, each checked against the SHA256
# that the signed index gives: some mirrors serve the tarballs but not the .dsc, without which
# apt will not unpack.
unpack_by_hand() {
  local work=$1 uri name size sum orig debian
  while read -r uri name size sum; do
    case $name in *.dsc) continue ;; esac
    [ -f "$work/$name" ] || return 1
    [ "$(sha256sum "$work/$name" | cut -d' ' -f1)" = "${sum#SHA256:}" ] || {
      echo "debian_source.sh: $name does not match the archive's checksum" >&2
      return 1
    }
    case $name in *.orig.tar.*) orig=$name ;; *.debian.tar.*) debian=$name ;; esac
  done < <(apt-get "${apt_opts[@]}" --print-uris -qq source "$pkg" 2>/dev/null)
  [ -n "${orig:-}" ] && [ -n "${debian:-}" ] || return 1
  mkdir "$work/unpacked"
  tar -xf "$work/$orig" -C "$work/unpacked" --strip-components=1
  tar -xf "$work/$debian" -C "$work/unpacked"
  if [ -f "$work/unpacked/debian/patches/series" ]; then
    local p
    while read -r p _; do
      case $p in '' | '#'*) continue ;; esac
      patch -d "$work/unpacked" -p1 -s <"$work/unpacked/debian/patches/$p" || return 1
    done <"$work/unpacked/debian/patches/series"
  fi
}

fetch() {
  local dsc=$1 work unpacked
  work=$(mktemp -d "$cache/src/.fetch.XXXXXX")
  if (cd "$work" && apt-get "${apt_opts[@]}" source -qq "$pkg" >"$work/log" 2>&1); then
    unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  elif unpack_by_hand "$work"; then
    unpacked=$work/unpacked
  else
    cat "$work/log" >&2
    rm -rf "$work"
    return 1
  fi
  rm -rf "$cache/src/${dsc%.dsc}"
  mv "$unpacked" "$cache/src/${dsc%.dsc}"
  rm -rf "$work"
}

for keep in yes no; do
  write_sources "$keep"
  # A day-old index is refreshed: a new version is then fetched, the old folder stays.
  if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null | head -n 1)" ] ||
    [ "$keep" = no ]; then
    refresh || true
  fi
  dsc=$(dsc_of)
  [ -n "$dsc" ] || continue
  dir=$cache/src/${dsc%.dsc}
  if [ -d "$dir" ]; then
    echo "$dir"
    exit 0
  fi
  # Some mirrors carry the main archive's sources but not the security archive's: the release's
  # own version is then the one to build.
  if fetch "$dsc"; then
    echo "$dir"
    exit 0
  fi
done
echo "debian_source.sh: cannot fetch the source package $pkg" >&2
exit 1
