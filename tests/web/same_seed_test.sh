#!/usr/bin/env bash
# One seed, one race: the desktop build and the browser build (run under node) race Canada with
# seed 7 and must print the same result, car by car, to the last digit of every race time.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
race=(--headless --autoplay-race Canada --seed 7 --json)
build/dirtline "${race[@]}" --data-dir "$work/desktop" 2>/dev/null | tail -1 >"$work/desktop.json"
(cd build-web/site && node --no-experimental-fetch dirtline.js "${race[@]}" --data-dir /tmp/dirtline-same-seed) \
  2>/dev/null | tail -1 >"$work/browser.json"
# Everything but the wall-clock time the run took.
strip() { python3 -c 'import json, sys; r = json.load(open(sys.argv[1])); r.pop("wall_seconds"); print(json.dumps(r, indent=1, sort_keys=True))' "$1"; }
if diff <(strip "$work/desktop.json") <(strip "$work/browser.json") >"$work/diff"; then
  echo "same seed, same race natively and in WebAssembly: $(python3 -c 'import json, sys; print(", ".join(c["name"] for c in sorted(json.load(open(sys.argv[1]))["cars"], key=lambda c: c["place"])))' "$work/desktop.json")"
else
  echo "FAIL: seed 7 races differently natively (<) and in WebAssembly (>):" >&2
  cat "$work/diff" >&2
  exit 1
fi
