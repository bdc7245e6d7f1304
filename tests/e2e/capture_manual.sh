#!/usr/bin/env bash
# The capture tool's manual and its --help list the same options: the options are taken from
# both (the manual's tagged paragraphs, the help's indented option column) and compared.
set -euo pipefail
build="$1"
root="$(pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$build/tools/capture/tarnis-capture" --help |
    sed -n 's/^ \{1,4\}\(-[-a-z0-9]*\).*/\1/p' | sort -u >"$work/help"
# In the manual an option opens the line after .TP, as \-\-name or \-o, in a font macro.
sed -n '/^\.TP/{n;p}' "$root/man/tarnis-capture.1.in" | grep '\\-' |
    sed 's/^\.[A-Z]* *//; s/\\-/-/g; s/[ "].*//' | sort -u >"$work/manual"
[ -s "$work/help" ] && [ -s "$work/manual" ] || { echo "FAIL: no options found"; exit 1; }
if ! diff -u --label "tarnis-capture --help" --label "tarnis-capture.1" "$work/help" "$work/manual"; then
    echo "FAIL: --help and the manual list different options"
    exit 1
fi
echo "ok: $(wc -l <"$work/help") options in both"
