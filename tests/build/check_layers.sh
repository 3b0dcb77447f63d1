#!/usr/bin/env bash
# Checks the include rules of the source tree given as $1 (default: the project's src/):
# src/platform/ includes no game folder, and no game folder includes an SDL, OpenGL, OpenAL or
# Bullet header. Prints each offending line as file:line: include, and exits 1 if there is one.
set -euo pipefail
src=${1:-$(dirname "$0")/../../src}
status=0
report() { while IFS= read -r line; do echo "$line"; status=1; done; }

# Game folders are every folder beside platform/.
game_folders=$(find "$src" -mindepth 1 -maxdepth 1 -type d ! -name platform -printf '%f\n' | paste -sd'|')
if [[ -n $game_folders ]]; then
  report < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($game_folders)/" "$src/platform" \
    --include='*.h' --include='*.cpp' | sed 's/$/   <- platform includes game code/' || true)
fi
engine_headers='SDL[^/]*\.h|SDL2/|GL/|GLES[0-9]*/|epoxy/|EGL/|AL/|al\.h|alc\.h|bullet/|btBullet|Bullet[A-Za-z]*/|LinearMath/'
for folder in "$src"/*/; do
  [[ $(basename "$folder") == platform ]] && continue
  report < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($engine_headers)" "$folder" \
    --include='*.h' --include='*.cpp' | sed 's/$/   <- game code includes an engine library header/' || true)
done
exit $status
