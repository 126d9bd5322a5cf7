#!/usr/bin/env bash
# Counts the kind tests outside the kind families: every comparison with a
# kind or family code (== KIND_…, != KIND_…, KIND_… ==, likewise FAM_…, and
# the kind table's obj_kind_is and obj_kind_either, which compare codes) and
# every switch whose cases are kind or family codes, in engine/, app/ and
# ui/ apart from the family files and family tables of each layer. Prints
# the count per file, per layer and in total, and fails when a file that is
# not listed below has any. Trait tests through kind_table.h are not kind
# tests: they are what the families answer in common. The named tests of the
# families built as one unit (listed below) count as kind tests too: such a
# family is named only by its own files and the tables.
set -euo pipefail
cd "$(dirname "$0")/.."

# Files that may test kinds, one per line as "file|reason". Only rules
# about a tool or a gesture belong here, never what a kind is.
exceptions=(
)

# The kind table's named tests of the families built as one unit. A family
# that comes in as a unit adds its named tests here.
unit_tests='obj_is_grid|obj_is_container|obj_is_free_container|obj_is_slider'

# The family files and family tables of each layer.
is_family_file() {
  case "$1" in
    engine/kernel/kinds/*) return 0 ;;
    engine/kernel/kind_table.h) return 0 ;;
    engine/objects/*_kind.h | engine/objects/*_kind.cpp) return 0 ;;
    engine/objects/family_table.cpp) return 0 ;;
    engine/formats/families/*) return 0 ;;
    engine/formats/io_family_table.h | engine/formats/io_family_table.cpp) return 0 ;;
    engine/tools/families/*) return 0 ;;
    engine/tools/tool_family_table.h | engine/tools/tool_family_table.cpp) return 0 ;;
    engine/render/families/*) return 0 ;;
    engine/render/render_family_table.h | engine/render/render_family_table.cpp) return 0 ;;
  esac
  return 1
}

declare -A allowed=()
for e in "${exceptions[@]+"${exceptions[@]}"}"; do
  allowed["${e%%|*}"]="${e#*|}"
done

files=()
while IFS= read -r -d '' file; do
  is_family_file "$file" || files+=("$file")
done < <(find engine app ui -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

# One pass over every file: "count file" for each file with kind tests.
# Comments and literals are blanked first; a switch counts once, when the
# first case after it names a kind or family code.
counts=$(awk -v unit_tests="$unit_tests" '
  function flush() { if (file != "" && n > 0) print n, file }
  FNR == 1 { flush(); file = FILENAME; n = 0; pending = 0; incomment = 0 }
  {
    line = $0
    if (incomment) {
      if (!match(line, /\*\//)) next
      line = substr(line, RSTART + 2); incomment = 0
    }
    gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
    gsub(/'"'"'([^'"'"'\\]|\\.)*'"'"'/, "0", line)
    while ((start = index(line, "/*")) > 0) {
      rest = substr(line, start + 2)
      if ((stop = index(rest, "*/")) > 0) {
        line = substr(line, 1, start - 1) " " substr(rest, stop + 2)
      } else {
        line = substr(line, 1, start - 1); incomment = 1
      }
    }
    sub(/\/\/.*/, "", line)
    t = line; n += gsub(/[=!]=[ \t]*(KIND|FAM)_[A-Z0-9_]+/, "", t)
    t = line; n += gsub(/(^|[^A-Za-z0-9_])(KIND|FAM)_[A-Z0-9_]+[ \t]*[=!]=/, "", t)
    t = line; n += gsub(/(^|[^A-Za-z0-9_])obj_kind_(is|either)[ \t]*\(/, "", t)
    t = line; n += gsub("(^|[^A-Za-z0-9_])(" unit_tests ")[ \t]*\\(", "", t)
    if (line ~ /(^|[^A-Za-z0-9_])switch[ \t]*\(/) pending = 1
    if (pending && match(line, /(^|[^A-Za-z0-9_])case[ \t]+[A-Za-z_]/)) {
      if (substr(line, RSTART) ~ /^[^A-Za-z0-9_]?case[ \t]+(KIND|FAM)_/) n++
      pending = 0
    }
  }
  END { flush() }
' "${files[@]}")

layer_of() {
  case "$1" in
    engine/kernel/*) echo engine/kernel ;;
    engine/*) local rest="${1#engine/}"; echo "engine/${rest%%/*}" ;;
    *) echo "${1%%/*}" ;;
  esac
}

total=0
breaches=0
declare -A per_layer=()
while read -r n file; do
  [ -n "${n:-}" ] || continue
  total=$((total + n))
  layer=$(layer_of "$file")
  per_layer["$layer"]=$(( ${per_layer["$layer"]:-0} + n ))
  if [ -n "${allowed["$file"]+set}" ]; then
    printf '%5d  %s (%s)\n' "$n" "$file" "${allowed["$file"]}"
  else
    printf '%5d  %s\n' "$n" "$file"
    echo "kind breach: $file tests kind codes outside its family; give the test to the family's row in its layer"
    breaches=$((breaches + 1))
  fi
done <<<"$counts"

for layer in engine/kernel engine/objects engine/formats engine/render engine/tools engine/document app ui; do
  printf '%5d  in %s\n' "${per_layer["$layer"]:-0}" "$layer"
done
echo "check_kinds: $total kind test(s) outside the families"
if [ "$breaches" -gt 0 ]; then
  echo "check_kinds: $breaches file(s) not on the exception list"
  exit 1
fi
