#!/usr/bin/env bash
# Checks that the engine's layers point one way: geometry/ includes only
# itself; kernel/ (with kinds/) itself and geometry/; objects/, formats/,
# render/, tools/ and document/ build upward in that order; no engine file
# includes Qt. Fails with one line per breach that is not an exception
# below.
set -euo pipefail
cd "$(dirname "$0")/.."

# Exceptions, one per line as "file -> included header", each with its reason.
exceptions=(
  # The conic geometry needs the pure polynomial solvers, which sit with the
  # values and include nothing of the engine themselves.
  "engine/kernel/geometry/geo_conic.cpp -> objects/num_poly.h"
)

rank_of() {
  case "$1" in
    kernel/geometry/*) echo 0 ;;
    kernel/*) echo 1 ;;
    objects/*) echo 2 ;;
    formats/*) echo 3 ;;
    render/*) echo 4 ;;
    tools/*) echo 5 ;;
    document/*) echo 6 ;;
    *) echo 9 ;;
  esac
}

is_exception() {
  local pair="$1" e
  for e in "${exceptions[@]+"${exceptions[@]}"}"; do
    [ "$e" = "$pair" ] && return 0
  done
  return 1
}

breaches=0
while IFS= read -r -d '' file; do
  rel="${file#engine/}"
  own=$(rank_of "$rel")
  while IFS= read -r line; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")
    if [[ "$header" =~ ^Q[A-Za-z]*(/|$) ]] || [[ "$header" =~ ^Qt ]]; then
      echo "layer breach: engine/$rel includes Qt header <$header>"
      breaches=$((breaches + 1))
      continue
    fi
    [[ "$line" == *'"'* ]] || continue
    target=$(rank_of "$header")
    [ "$target" = 9 ] && continue
    if [ "$target" -gt "$own" ] && ! is_exception "engine/$rel -> $header"; then
      echo "layer breach: engine/$rel includes \"$header\" from a higher layer"
      breaches=$((breaches + 1))
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find engine -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

if [ "$breaches" -gt 0 ]; then
  echo "check_layers: $breaches breach(es)"
  exit 1
fi
echo "check_layers: the engine's layers point one way"
