#!/usr/bin/env bash
# Builds the benchmarks and prints the figures this project tracks as one Markdown table, each
# measured in this run on this machine; with a file name, also writes the table there. --no-web
# leaves the browser build out (on a fresh clone it takes longer than everything else together).
#   bench/figures.sh [--no-web] [docs/figures.md]
set -euo pipefail
web=1
if [[ ${1:-} == --no-web ]]; then web=0; shift; fi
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
row "whole headless race (Canada, 8 cars)" "$(pick 'headless race (Canada' "$game")"
row "whole headless race with the HUD and the scenery fade, as a test or a script runs it" "$(pick 'headless race with the HUD' "$game")"
row "ratio headless race / with the HUD and the scenery fade" "$(pick 'headless race / with' "$game")"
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

# One row for each fps line of draw_bench: "Canada as it is at 1280x720   34.5 fps  cpu 50.12 ms/frame
# logic 2.4 %  drawing 28.31 ms/frame ... (Auto at Low)".
draw_rows() {
  local label=$1 draw=$2 line
  while IFS= read -r line; do
    row "drawn race on Mesa, 2 cores, $label: $(sed -E 's/ +[0-9.]+ fps.*//' <<<"$line")" "$(sed -E 's/^.*  ([0-9.]+ fps)/\1/; s/  +/, /g; s/(cpu|logic|drawing), /\1 /g' <<<"$line")"
  done < <(grep ' fps ' <<<"$draw")
}

# The peer's drawn race on the same cores at its lowest settings, where it is installed, as its
# profile mode reports it: "Number of frames: 1202 time 142.17, Average FPS: 8.45". Its home is
# kept in the user's cache: its first start spends minutes scaling its textures down. It draws in
# the X server's window, not through SDL's offscreen driver.
peer_race() {
  local cores=$1 dir out seconds=20
  command -v supertuxkart >/dev/null || [[ -x /usr/games/supertuxkart ]] || { echo "not installed"; return; }
  command -v xvfb-run >/dev/null || { echo "not measured: xvfb-run is not installed"; return; }
  dir=${XDG_CACHE_HOME:-$HOME/.cache}/dirtline/peer-home
  mkdir -p "$dir"
  out=$(HOME=$dir XDG_RUNTIME_DIR=$dir timeout 900 xvfb-run -a -s "-screen 0 1280x720x24" \
    taskset -c "$cores" env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER LP_NUM_THREADS=2 \
    "$(command -v supertuxkart || echo /usr/games/supertuxkart)" -w --screensize=1280x720 --profile-time=$seconds \
    --race-now --track=lighthouse --numkarts=8 --seed=7 --shadows=0 --disable-dynamic-lights --disable-particles \
    --disable-hd-textures 2>&1 || true)
  sed 's/\x1b\[[0-9;]*m//g' <<<"$out" | grep -m1 'Average FPS' |
    sed -E 's/.*Number of frames: ([0-9]+) time ([0-9.]+), Average FPS: ([0-9.]+).*/\3 fps (\1 frames in \2 s)/' |
    grep fps || echo "no frame rate in its output"
}

if [[ -x build/bench/draw_bench ]]; then
  cores=$(quiet_cores)
  for size in 1280x720 2340x1080 1080x2340; do
    draw=$(taskset -c "$cores" env LP_NUM_THREADS=2 build/bench/draw_bench --size "$size")
    [[ $size == 1280x720 ]] && row "drawing pinned to" "cores $cores ($(pick '^cores:' "$draw"))"
    draw_rows Auto "$draw"
    row "drawn race holds 31 frames per second at $size" "$(pick '^race target' "$draw")"
  done
  draw=$(taskset -c "$cores" env LP_NUM_THREADS=2 build/bench/draw_bench --size 1280x720 --quality high)
  draw_rows High "$(grep 'dressing' <<<"$draw")"
  row "SuperTuxKart's drawn race at 1280x720 on the same cores, lowest settings" "$(peer_race "$cores")"
else
  row "drawn race on Mesa" "not built"
fi

store=$(build/bench/store_bench --benchmark_min_time=0.2 2>/dev/null)
row "save store / raw file calls, save" "$(pick 'ratio store/raw save' "$store")"
row "save store / raw file calls, load" "$(pick 'ratio store/raw load' "$store")"

# The browser build: its download and its drawn race in headless chromium (software GL).
if [[ $web == 0 ]]; then
  row "browser build" "not measured in this run (--no-web)"
elif tools/setup-web.sh >/dev/null 2>&1; then
  python=python3
  [[ -x /usr/bin/python3 ]] && python=/usr/bin/python3  # Debian's, with python3-websocket
  measured=$("$python" bench/web_bench.py)
  while IFS= read -r line; do row "browser: ${line%%: *}" "${line#*: }"; done <<<"$measured"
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
  # The file's own sections (before-and-after comparisons, the test suite's stage times) stay.
  kept=$([[ -f $1 ]] && sed -n '/^## /,$p' "$1" || true)
  { echo "# Figures"; echo; echo "Made by \`bench/figures.sh$([[ $web == 0 ]] && echo ' --no-web') $1\`; every figure comes from the same run."; echo; echo "$table"
    if [[ -n $kept ]]; then echo; echo "$kept"; fi; } >"$1"
fi
