#!/usr/bin/env bash
# Renders the picture sequences we judge the game's feel by, in English and Japanese, from the
# scripted inputs in tools/feel_shots/: the opening view, aiming over a group, a detonation
# frame by frame, a building coming down and settling, a kill and its reward, a wreck on the
# bonus stage and the win panel.
#
#   tools/feel_shots.sh OUT_DIR [BINARY]
#
# Writes OUT_DIR/<language>/<shot>-<seconds>.png (540 x 960, offscreen window, each frame 1/60 s
# of game time, so every run of the same build gives the same pictures) and
# OUT_DIR/index.txt, which says what each shot shows. BINARY defaults to build/rubblecity.
# Each picture is its own run from a fresh data directory; RUBBLE_SHOT_JOBS runs (default 4) go
# at once.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
top="$(dirname "$here")"
out="${1:?usage: tools/feel_shots.sh OUT_DIR [BINARY]}"
bin="${2:-$top/build/rubblecity}"
jobs="${RUBBLE_SHOT_JOBS:-4}"
inputs="$here/feel_shots"

[[ -x "$bin" ]] || { echo "feel_shots: $bin is not an executable; build first" >&2; exit 2; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# shot name | input file (or -) | level as Progress:SubProgress | seconds of game time | what it shows
shots=(
  "01-title|-|1:1|0.5|the title screen before the first tap"
  "02-opening|start.txt|1:1|0.6 1.0 1.6|the opening flight and the play view, criminals at phone size"
  "03-aim-group|aim_group.txt|6:6|1.75 2.1|a finger held over the group in front (world 1, stage 6)"
  "04-detonation|kill.txt|1:1|2.2 2.25 2.28 2.32 2.37 2.45 2.6 3.0 3.8 4.8|one rocket at a criminal, frame by frame"
  "05-kill-reward|kill.txt|1:1|2.3 2.42 2.55 2.75 3.1|the kill, its reward and the coin counter"
  "06-building|building.txt|1:1|2.45 2.55 2.7 3.0 3.5 4.5 6.5 9.0|a building coming down and settling"
  "07-bonus-wreck|bonus.txt|4:4|1.0 3.25 3.4 3.7 4.2 5.0 6.5|the bonus stage's goal, then three rockets into its car street"
  "08-win|win.txt|1:1|6.0 9.0 10.0|the three shots that clear world 1, stage 1, and the win panel"
)

: >"$out/index.txt"
list="$scratch/runs"
: >"$list"
for lang in en ja; do
  mkdir -p "$out/$lang"
  for s in "${shots[@]}"; do
    IFS='|' read -r name input level times what <<<"$s"
    [[ $lang == en ]] && echo "$name: $what (level $level; seconds $times)" >>"$out/index.txt"
    for t in $times; do
      echo "$lang $name $input $level $t" >>"$list"
    done
  done
done

shoot() {
  local lang="$1" name="$2" input="$3" level="$4" t="$5"
  local data="$scratch/$lang-$name-$t"
  local args=(--scene MainMode --data-dir "$data" --language "$lang"
              --set-int "Progress=${level%%:*}" --set-int "SubProgress=${level##*:}"
              --screenshot "$out/$lang/$name-$t.png" --after "$t")
  [[ $input != - ]] && args+=(--input "$inputs/$input")
  if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" "${args[@]}" >"$data.log" 2>&1; then
    echo "feel_shots: $lang $name at $t s failed:" >&2
    cat "$data.log" >&2
    return 1
  fi
}
export -f shoot
export scratch out inputs bin

xargs -P "$jobs" -L 1 bash -c 'shoot "$@"' _ <"$list"
echo "feel_shots: $(wc -l <"$list") pictures in $out"
