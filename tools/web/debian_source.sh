#!/usr/bin/env bash
# Fetches and unpacks Debian's source package PKG into the web build's cache and prints the
# unpacked folder. The browser build compiles its libraries from these sources, because the web
# toolchain's own library downloads do not work offline.
#   tools/web/debian_source.sh PKG
# The cache (RUBBLE_WEB_CACHE, else ~/.cache/rubble-web) lives outside the tree and is keyed by
# the package's version, so a new Debian release of PKG is fetched again and an old one is kept.
# apt checks every file against the signed archive index before it is unpacked.
set -euo pipefail
pkg=${1:?usage: debian_source.sh PKG}
cache=${RUBBLE_WEB_CACHE:-$HOME/.cache/rubble-web}
apt_dir=$cache/apt
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$cache/src"

# A private source list and private state, so the machine's own apt set-up is left as it is.
write_sources() {
  local keep_security=$1 out=$apt_dir/parts/debian-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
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

fetch() {
  local dsc=$1 work
  work=$(mktemp -d "$cache/src/.fetch.XXXXXX")
  if (cd "$work" && apt-get "${apt_opts[@]}" source -qq "$pkg" >"$work/log" 2>&1); then
    local unpacked
    unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    rm -rf "$cache/src/${dsc%.dsc}"
    mv "$unpacked" "$cache/src/${dsc%.dsc}"
    rm -rf "$work"
    return 0
  fi
  cat "$work/log" >&2
  rm -rf "$work"
  return 1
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
