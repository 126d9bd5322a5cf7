#!/usr/bin/env bash
# Builds every fuzz target (fuzz/*_fuzz.cpp) with libFuzzer and
# AddressSanitizer and runs each for a bounded time.
#
#   ./scripts/fuzz.sh [SECONDS] [TARGET...]     (default 60 s, all targets)
#
# Inputs that reach new code join fuzz/corpus/<target>/, which is cut down
# to a smallest covering set after every run; a crashing input is saved there too (crash-*), where
# the replay tests of ./scripts/test.sh keep failing on it until it is mended.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "fuzz.sh: the run time must be a positive number of seconds" >&2
    exit 2
fi

# clang and its libFuzzer runtime, installed only when missing.
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
can_fuzz() {
    command -v clang++ >/dev/null 2>&1 &&
        printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' |
            clang++ -fsanitize=fuzzer,address -x c++ - -o "$probe/probe" >/dev/null 2>&1
}
if ! can_fuzz; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update
    $sudo_cmd apt-get install -y clang libclang-rt-14-dev
    can_fuzz || { echo "fuzz.sh: clang++ cannot link libFuzzer" >&2; exit 1; }
fi

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVKD_FUZZ=ON -DVKD_BUILD_TESTS=OFF -DVKD_SANITIZE=OFF
cmake --build "$build" --parallel 4

# The figure text's record, attribute and view-command names, read from the
# reader's own tables when this runs, so that the fuzzer writes records of
# every family, also of one added since the corpus last grew.
figure_dict="$build/figure_text.dict"
{
    printf '"%s"\n' '<rn_figure version=\"1.0.1.240\" format=\"1.0\">' '</rn_figure>' \
        '<tz_view version=\"1.0.1\" format=\"1.0\">' '</tz_view>' ');' '(' '=\"'
    cat engine/formats/io_command_table.cpp engine/formats/io_view.cpp | grep -oE '"[a-z][a-z0-9_]*"' | sort -u
} >"$figure_dict"

# The action-script and multiple-choice words, read from the models' own
# tables, and the grammar's punctuation.
script_dict="$build/action_script.dict"
{
    printf '"%s"\n' '(' ');' '));' ',' '$1' '=\"' '\"' '\\\"' '\\\\'
    grep -ohE '"[a-zA-Z][a-zA-Z_]*"' ui/models/action_script.cpp ui/models/button_presets.cpp | sort -u
} >"$script_dict"
qcm_dict="$build/qcm_text.dict"
{
    printf '"%s"\n' '(' ');' ',' '=\"' '\"' '\\\"' '\\\\' '&lt;' '&gt;' '&amp;' '<br/>' '<tab>'
    sed -n '/kWords\[WordCount\]/,/};/p' ui/models/qcm_question.cpp | grep -oE '"[a-z_]+"'
} >"$qcm_dict"

if [ "$#" -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for src in fuzz/*_fuzz.cpp; do
        name="$(basename "$src" .cpp)"
        targets+=("${name%_fuzz}")
    done
fi

status=0
for name in "${targets[@]}"; do
    fuzzer="$build/fuzz/${name}_fuzzer"
    corpus="fuzz/corpus/$name"
    [ -x "$fuzzer" ] || { echo "fuzz.sh: no target $name" >&2; exit 2; }
    mkdir -p "$corpus"
    found="$(mktemp -d)"
    dict=()
    case "$name" in
    figread | cmdtext | docread) dict=(-dict="$figure_dict") ;;
    actscript) dict=(-dict="$script_dict") ;;
    qcmtext) dict=(-dict="$qcm_dict") ;;
    # The engine's question and group readers: the same words.
    questions) dict=(-dict="$qcm_dict") ;;
    # Action scripts: their separators and the events and commands they name.
    acttable | evscript | actref | actargs) dict=(-dict=fuzz/scripts.dict) ;;
    # Table and chart configuration texts: their sections and attributes.
    cellconfig) dict=(-dict=fuzz/cellconfig.dict) ;;
    # Calculator keys: the texts an expression is loaded from.
    calckeys) dict=(-dict=fuzz/calckeys.dict) ;;
    # Net texts: their entries and the numbers they hold.
    nettext) dict=(-dict=fuzz/nettext.dict) ;;
    # Pasted clipboards: their figure texts.
    clipboard) dict=(-dict="$figure_dict") ;;
    # Sequence texts: the figure texts of their stages.
    seqbind) dict=(-dict="$figure_dict") ;;
    # 3DS files: the chunk identifiers the reader knows.
    tds) dict=(-dict=fuzz/tds.dict) ;;
    # Scene XML: its elements and the attributes that carry counts.
    scene) dict=(-dict=fuzz/scene.dict) ;;
    # Window-context strings: their attribute names and words.
    winctx) dict=(-dict=fuzz/winctx.dict) ;;
    esac
    echo "== $name: ${seconds} s"
    # New inputs go to a scratch folder first; only those that add coverage
    # join the committed corpus.
    if ! ASAN_OPTIONS=detect_leaks=1 "$fuzzer" "$found" "$corpus" "${dict[@]}" -max_total_time="$seconds" \
        -max_len=4096 -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$corpus/" -print_final_stats=1; then
        echo "fuzz.sh: $name found a failing input, kept in $corpus/" >&2
        status=1
    fi
    # The smallest set of inputs that reaches every edge corpus and finds reach
    # replaces the fuzzer-named inputs (named by their SHA-1); hand-written
    # seeds and crash-* inputs stay as they are, and start the merge so that
    # no copy of them joins under another name.
    minimised="$(mktemp -d)"
    find "$corpus" -maxdepth 1 -type f -regextype posix-extended ! -regex '.*/[0-9a-f]{40}' \
        -exec cp {} "$minimised"/ \;
    if "$fuzzer" -merge=1 -use_counters=0 -artifact_prefix="$corpus/" "$minimised" "$corpus" "$found" >/dev/null 2>&1; then
        find "$corpus" -maxdepth 1 -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -delete
        cp -n "$minimised"/* "$corpus"/ 2>/dev/null || true
    fi
    rm -rf "$found" "$minimised"
    echo "== $name: $(find "$corpus" -type f | wc -l) inputs in $corpus"
done
exit "$status"
