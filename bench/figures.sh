#!/usr/bin/env bash
# Builds the benchmarks and prints the figures this project tracks as one Markdown table, each
# measured in this run on this machine; with a file name, also writes the table there.
#   bench/figures.sh [docs/figures.md]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh >/dev/null
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

rows=()
row() { rows+=("| $1 | $2 |"); }
pick() { grep -m1 "$1" <<<"$2" | sed 's/^[^:]*: *//'; }

physics=$(build/bench/physics_bench)
ours=$(pick '^ours: .* us per car' "$physics") theirs=$(pick '^btRaycastVehicle: .* us per car' "$physics")
row "fixed step per car, ours (whole frame loop)" "${ours%% per car*}"
row "fixed step per car, Bullet's btRaycastVehicle (world step)" "${theirs%% per car*}"
row "ratio ours / btRaycastVehicle" "$(pick '^ratio' "$physics")"

game=$(build/bench/game_bench)
row "whole headless race (Canada, 8 cars)" "$(pick 'headless race' "$game")"
row "boot to main menu (first boot, 27 defaults written)" "$(pick 'boot to main menu' "$game")"
row "boot to main menu with an existing profile" "$(pick 'boot with an existing profile' "$game")"
row "ratio first boot / boot with a profile" "$(pick 'first boot / boot with a profile' "$game")"
row "race scene load (Canada)" "$(pick 'race scene load' "$game")"
row "peak memory (boots, loads and races above)" "$(pick 'peak memory' "$game")"

if [[ -x build/bench/draw_bench ]]; then
  draw=$(build/bench/draw_bench)
  # "Canada as it is   34.5 fps  logic 2.4 %  drawing 28.31 ms/frame ..." and the verdict line.
  while IFS= read -r line; do
    row "drawn race, 1280x720 on Mesa: $(sed -E 's/ +[0-9.]+ fps.*//' <<<"$line")" "$(sed -E 's/^.*  ([0-9.]+ fps)/\1/; s/  +/, /g; s/(logic|drawing), /\1 /g' <<<"$line")"
  done < <(grep ' fps ' <<<"$draw")
  row "drawn race holds 31 frames per second" "$(pick '^race target' "$draw")"
else
  row "drawn race on Mesa" "not built"
fi

store=$(build/bench/store_bench --benchmark_min_time=0.2 2>/dev/null)
row "save store / raw file calls, save" "$(pick 'ratio store/raw save' "$store")"
row "save store / raw file calls, load" "$(pick 'ratio store/raw load' "$store")"

table=$(
  echo "Measured on commit $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- src data bench || echo ' (with local changes)'), $(date -u +%Y-%m-%d), $(nproc) cores, $(uname -m)."
  echo
  echo "| figure | value |"
  echo "|---|---|"
  printf '%s\n' "${rows[@]}"
)
echo "$table"
if [[ $# -ge 1 ]]; then
  { echo "# Figures"; echo; echo "Made by \`bench/figures.sh $1\`; every figure comes from the same run."; echo; echo "$table"; } >"$1"
fi
