#!/usr/bin/env bash
# asyncify-link.sh LIST LINK-COMMAND...  — runs the player's link (the build's launcher for it)
# and fails it when a required name of LIST (asyncify-only.txt) matches no function of the
# program: Asyncify only warns, and a function that dropped out of the instrumented ones would
# break the page at its first wait there. The warnings for the names marked '?' (functions the
# optimiser folds into their callers today) are left out of the link's output.
set -uo pipefail
list=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2> "$log"
status=$?
unmatched=0
# binaryen: "warning: Asyncify onlylist contained a non-existing function name: NAME (ESCAPED)"
# or "... a non-matching pattern: NAME (ESCAPED)".
pattern='^warning: Asyncify onlylist contained a non-[a-z -]*: \(.*\) (.*)$'
while IFS= read -r line; do
    name=$(sed -n "s/$pattern/\\1/p" <<< "$line")
    if [ -n "$name" ]; then
        grep -qxF -- "?$name" "$list" && continue
        echo "asyncify-link: $list: '$name' matches no function of the program" >&2
        unmatched=1
        continue
    fi
    printf '%s\n' "$line" >&2
done < "$log"
[ "$status" -eq 0 ] || exit "$status"
if [ "$unmatched" -ne 0 ]; then
    echo "asyncify-link: name the function as the link's -sASYNCIFY_ADVISE=1 output does" >&2
    # What the link made is no program: the next build links again.
    args=("$@")
    for ((i = 0; i + 1 < ${#args[@]}; ++i)); do
        if [ "${args[i]}" = -o ]; then rm -f "${args[i+1]}" "${args[i+1]%.js}.wasm"; fi
    done
    exit 1
fi
