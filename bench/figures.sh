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
for ground in flat bumpy; do
  ours=$(pick "^ours ($ground): .* us per car" "$physics") theirs=$(pick "^btRaycastVehicle ($ground): .* us per car" "$physics")
  row "fixed step per car on the $ground ground, ours (whole frame loop)" "${ours%% per car*}"
  row "fixed step per car on the $ground ground, Bullet's btRaycastVehicle (world step)" "${theirs%% per car*}"
  row "ratio ours / btRaycastVehicle, $ground ground" "$(pick "^ratio ours/btRaycastVehicle ($ground)" "$physics")"
done

game=$(build/bench/game_bench)
row "whole headless race (Canada, 8 cars)" "$(pick 'headless race' "$game")"
row "boot to main menu (first boot, 27 defaults written)" "$(pick 'boot to main menu' "$game")"
row "boot to main menu with an existing profile" "$(pick 'boot with an existing profile' "$game")"
row "ratio first boot / boot with a profile" "$(pick 'first boot / boot with a profile' "$game")"
row "race scene load (Canada)" "$(pick 'race scene load' "$game")"
row "peak memory (boots, loads and races above)" "$(pick 'peak memory' "$game")"

# The two least busy cores over a second, so that the drawing is measured on two cores of its own
# as a phone would give it, with the software renderer held to two threads.
quiet_cores() {
  local a b
  a=$(grep '^cpu[0-9]' /proc/stat)
  sleep 1
  b=$(grep '^cpu[0-9]' /proc/stat)
  paste <(echo "$a") <(echo "$b") | awk '{ n = (NF - 2) / 2; busy0 = 0; busy1 = 0
      for (i = 2; i <= n + 1; i++) { if (i != 5 && i != 6) busy0 += $i }
      for (i = n + 3; i <= 2 * n + 2; i++) { if (i != n + 6 && i != n + 7) busy1 += $i }
      print busy1 - busy0, substr($1, 4) }' | sort -n | head -2 | awk '{ print $2 }' | paste -sd,
}

if [[ -x build/bench/draw_bench ]]; then
  cores=$(quiet_cores)
  draw=$(taskset -c "$cores" env LP_NUM_THREADS=2 build/bench/draw_bench)
  row "drawing pinned to" "cores $cores ($(pick '^cores:' "$draw"))"
  # "Canada as it is   34.5 fps  logic 2.4 %  drawing 28.31 ms/frame ... (Auto at Low)" and the verdict line.
  while IFS= read -r line; do
    row "drawn race, 1280x720 on Mesa, 2 cores, Auto: $(sed -E 's/ +[0-9.]+ fps.*//' <<<"$line")" "$(sed -E 's/^.*  ([0-9.]+ fps)/\1/; s/  +/, /g; s/(logic|drawing), /\1 /g' <<<"$line")"
  done < <(grep ' fps ' <<<"$draw")
  row "drawn race holds 31 frames per second" "$(pick '^race target' "$draw")"
else
  row "drawn race on Mesa" "not built"
fi

store=$(build/bench/store_bench --benchmark_min_time=0.2 2>/dev/null)
row "save store / raw file calls, save" "$(pick 'ratio store/raw save' "$store")"
row "save store / raw file calls, load" "$(pick 'ratio store/raw load' "$store")"

# The browser build: its download and its drawn race in headless chromium (software GL).
if tools/setup-web.sh >/dev/null 2>&1; then
  python=python3
  [[ -x /usr/bin/python3 ]] && python=/usr/bin/python3  # Debian's, with python3-websocket
  web=$("$python" bench/web_bench.py)
  while IFS= read -r line; do row "browser: ${line%%: *}" "${line#*: }"; done <<<"$web"
else
  row "browser build" "not built (tools/setup-web.sh failed)"
fi

table=$(
  echo "Measured on commit $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- src data bench || echo ' (with local changes)'), $(date -u +%Y-%m-%d), $(nproc) cores, $(uname -m), load average $(cut -d" " -f1 /proc/loadavg) at the end."
  echo
  echo "| figure | value |"
  echo "|---|---|"
  printf '%s\n' "${rows[@]}"
)
echo "$table"
if [[ $# -ge 1 ]]; then
  { echo "# Figures"; echo; echo "Made by \`bench/figures.sh $1\`; every figure comes from the same run."; echo; echo "$table"; } >"$1"
fi
