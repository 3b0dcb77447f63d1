#!/usr/bin/env bash
# One seed, one race: the desktop build and the browser build (run under node) race Canada with
# seed 7 and must print the same result, car by car, to the last digit of every race time; then
# both play a Rookie championship through the menus with seed 3 (the shop's purchases, seven races
# on seven tracks, the trophy room) and must print the same lines.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# run NAME ARGS...: each run on a fresh profile of its own (the browser build's lives in its memory).
desktop() { local name=$1; shift; build/dirtline "$@" --data-dir "$work/$name" 2>>"$work/stderr"; }
browser() { local name=$1; shift; (cd build-web/site && node --no-experimental-fetch dirtline.js "$@" --data-dir "/tmp/$name") 2>>"$work/stderr"; }

race=(--headless --autoplay-race Canada --seed 7 --json)
desktop race "${race[@]}" | tail -1 >"$work/desktop.json"
browser race "${race[@]}" | tail -1 >"$work/browser.json"
# Everything but the wall-clock time the run took.
strip() { python3 -c 'import json, sys; r = json.load(open(sys.argv[1])); r.pop("wall_seconds"); print(json.dumps(r, indent=1, sort_keys=True))' "$1"; }
if diff <(strip "$work/desktop.json") <(strip "$work/browser.json") >"$work/diff"; then
  echo "same seed, same race natively and in WebAssembly: $(python3 -c 'import json, sys; print(", ".join(c["name"] for c in sorted(json.load(open(sys.argv[1]))["cars"], key=lambda c: c["place"])))' "$work/desktop.json")"
else
  echo "FAIL: seed 7 races differently natively (<) and in WebAssembly (>):" >&2
  cat "$work/diff" >&2
  exit 1
fi

championship=(--headless --autoplay --championships 1 --seed 3)
desktop championship "${championship[@]}" >"$work/desktop.txt"
browser championship "${championship[@]}" >"$work/browser.txt"
grep -q "^Rookie championship: " "$work/desktop.txt" ||
  { echo "FAIL: the desktop build's championship did not reach the trophy room:" >&2; cat "$work/desktop.txt" "$work/stderr" >&2; exit 1; }
if diff "$work/desktop.txt" "$work/browser.txt" >"$work/diff"; then
  echo "same seed, same championship natively and in WebAssembly: $(grep "^Rookie championship: " "$work/desktop.txt")"
else
  echo "FAIL: seed 3 plays the Rookie championship differently natively (<) and in WebAssembly (>):" >&2
  cat "$work/diff" >&2
  exit 1
fi
