#!/usr/bin/env bash
# The capture tool's manual and its --help list the same options, the same video formats and the
# same exit codes: each list is taken from both (the manual's tagged paragraphs in their section,
# the help's indented first column in its part) and compared.
set -euo pipefail
build="$1"
root="$(pwd)"
source "$(dirname "$0")/lib/common.sh"

"${emulator[@]}" "$build/tools/capture/tarnis-capture" --help >"$work/usage"
manual="$root/man/tarnis-capture.1.in"

# help_column FIRST_LINE_PATTERN: the first words of the indented lines after the heading that
# matches, up to the next heading (a line that is not indented).
help_column() {
    awk -v start="$1" '$0 ~ start { on = 1; next } on && /^[^ ]/ { on = 0 } on && /^  / { print $1 }' "$work/usage" |
        sort -u
}
# manual_tags SECTION: the tags of the .TP paragraphs of the manual's section, with roff's
# font macros and escapes taken off.
manual_tags() {
    awk -v section=".SH $1" '$0 == section { on = 1; next } on && /^\.SH/ { on = 0 }
        on && prev == ".TP" { print } { prev = $0 }' "$manual" |
        sed 's/^\.[A-Z]* *//; s/\\-/-/g; s/[ ",].*//' | sort -u
}

compare() {
    local what="$1"
    [ -s "$work/help-$what" ] && [ -s "$work/manual-$what" ] || { echo "FAIL: no $what found"; exit 1; }
    if ! diff -u --label "tarnis-capture --help: $what" --label "tarnis-capture.1: $what" \
        "$work/help-$what" "$work/manual-$what"; then
        echo "FAIL: --help and the manual list different $what"
        exit 1
    fi
}

help_column '^At least one output' | grep '^-' >"$work/help-options"
manual_tags OPTIONS >"$work/manual-options"
compare options
help_column '^Video formats' >"$work/help-formats"
manual_tags "VIDEO FORMATS" >"$work/manual-formats"
compare formats
help_column '^Exit codes' >"$work/help-codes"
manual_tags "EXIT STATUS" >"$work/manual-codes"
compare codes
echo "ok: $(wc -l <"$work/help-options") options, $(wc -l <"$work/help-formats") formats and $(wc -l <"$work/help-codes") exit codes in both"
