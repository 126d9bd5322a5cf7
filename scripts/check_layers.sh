#!/usr/bin/env bash
# Checks that the layers point one way.
# In the engine: geometry/ includes only itself; kernel/ (with kinds/)
# itself and geometry/; objects/, formats/, render/, tools/ and document/
# build upward in that order; no engine file includes Qt or a folder
# outside the engine.
# Outside it: platform/ includes no other project folder; ui/ builds on the
# engine and platform/; app/ sits on top; no include loop between folders.
# ui/ and app/ reach the engine through document/vkd_doc.h and the few
# headers listed in it.
# Fails with one line per breach that is not an exception below.
set -euo pipefail
cd "$(dirname "$0")/.."

# Exceptions, one per line as "file -> included header", each with its reason.
exceptions=(
)

folders=(engine platform ui app)

# Every header of the project, so that an include is resolved as the
# compiler does: beside the including file, then below engine/, platform/
# and the top folder (the include paths the targets declare).
headers=$(find "${folders[@]}" -type f -name '*.h')

# The engine headers the user interface may include: the interface header
# and the "//   <header>" lines of its list.
interface=engine/document/vkd_doc.h
ui_headers=$(printf '%s\n' document/vkd_doc.h; sed -nE 's|^//   ([a-z_/0-9]+\.h).*|\1|p' "$interface")

includes=$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include' "${folders[@]}" || true)

awk -v exceptions="$(printf '%s\n' "${exceptions[@]+"${exceptions[@]}"}")" -v ui_headers="$ui_headers" '
  function engine_rank(path) {
    if (path ~ /^kernel\/geometry\//) return 0
    if (path ~ /^kernel\//) return 1
    if (path ~ /^objects\//) return 2
    if (path ~ /^formats\//) return 3
    if (path ~ /^render\//) return 4
    if (path ~ /^tools\//) return 5
    if (path ~ /^document\//) return 6
    return 9
  }
  function top(path) { sub(/\/.*/, "", path); return path }
  function dir(path) { sub(/\/[^\/]*$/, "", path); return path }
  # The project file a quoted include names, or "" for none.
  function resolve(file, header) {
    if ((dir(file) "/" header) in have) return dir(file) "/" header
    if (("engine/" header) in have) return "engine/" header
    if (("platform/" header) in have) return "platform/" header
    if (header in have) return header
    return ""
  }
  function breach(text) { print "layer breach: " text; breaches++ }
  # Whether the folder from may include the folder to.
  function allowed(from, to) {
    if (from == to) return 1
    if (from == "ui") return to == "engine" || to == "platform"
    if (from == "app") return 1
    return 0
  }
  BEGIN {
    n = split(exceptions, list, "\n")
    for (i = 1; i <= n; i++) if (list[i] != "") excepted[list[i]] = 1
    n = split(ui_headers, list, "\n")
    for (i = 1; i <= n; i++) if (list[i] != "") interface["engine/" list[i]] = 1
  }
  FNR == NR { have[$0] = 1; next }
  {
    file = $0; sub(/:.*/, "", file)
    line = $0; sub(/^[^:]*:[^:]*:/, "", line)
    if (!match(line, /[<"][^>"]+[>"]/)) next
    quoted = substr(line, RSTART, 1) == "\""
    header = substr(line, RSTART + 1, RLENGTH - 2)
    own = top(file)
    if (own == "engine" && (header ~ /^Q[A-Za-z]*(\/|$)/ || header ~ /^Qt/)) {
      breach(file " includes Qt header <" header ">")
      next
    }
    if (!quoted) next
    target = resolve(file, header)
    if (target == "") next
    to = top(target)
    pair = file " -> " header
    if (own == "engine" && to == "engine") {
      if (engine_rank(header) != 9 && engine_rank(header) > engine_rank(substr(file, 8)) && !(pair in excepted))
        breach(file " includes \"" header "\" from a higher layer")
      next
    }
    if (own != to) edge[own, to] = 1
    if (!allowed(own, to) && !(pair in excepted))
      breach(file " includes \"" header "\" from " to "/, which " own "/ may not include")
    else if ((own == "ui" || own == "app") && to == "engine" && !(target in interface) && !(pair in excepted))
      breach(file " includes \"" header "\" in place of document/vkd_doc.h")
  }
  END {
    # An include loop between folders: a folder that reaches itself.
    m = split("engine platform ui app", folder, " ")
    for (k = 1; k <= m; k++)
      for (i = 1; i <= m; i++)
        for (j = 1; j <= m; j++)
          if (((folder[i], folder[k]) in edge) && ((folder[k], folder[j]) in edge)) edge[folder[i], folder[j]] = 1
    for (i = 1; i <= m; i++)
      if ((folder[i], folder[i]) in edge) breach("include loop through " folder[i] "/")
    if (breaches > 0) {
      print "check_layers: " breaches " breach(es)"
      exit 1
    }
    print "check_layers: the layers point one way"
  }
' <(printf '%s\n' "$headers") <(printf '%s\n' "$includes")
