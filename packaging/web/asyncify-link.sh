#!/usr/bin/env bash
# asyncify-link.sh LIST LINK-COMMAND...  — runs the player's link (the build's launcher for it)
# and fails it when a required name of LIST (asyncify-only.txt: not a comment, not marked '?')
# matches no function of the program: Asyncify only warns, and a function that dropped out of
# the instrumented ones would break the page at its first wait.
set -uo pipefail
list=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2> >(tee "$log" >&2)
status=$?
wait
[ "$status" -eq 0 ] || exit "$status"
# binaryen: "warning: Asyncify onlylist contained a non-existing function name: NAME (ESCAPED)"
# or "... a non-matching pattern: NAME (ESCAPED)".
unmatched=0
while IFS= read -r name; do
    while IFS= read -r entry; do
        case $entry in '#'* | '' | '?'*) continue ;; esac
        if [ "$entry" = "$name" ]; then
            echo "asyncify-link: $list: '$name' matches no function of the program" >&2
            unmatched=1
        fi
    done < "$list"
done < <(sed -n 's/^warning: Asyncify onlylist contained a non-[a-z -]*: \(.*\) (.*)$/\1/p' "$log")
if [ "$unmatched" -ne 0 ]; then
    echo "asyncify-link: rename the entry after the function (-sASYNCIFY_ADVISE lists what is instrumented)" >&2
    # What the link made is no program: the next build links again.
    args=("$@")
    for ((i = 0; i + 1 < ${#args[@]}; ++i)); do
        if [ "${args[i]}" = -o ]; then rm -f "${args[i+1]}" "${args[i+1]%.js}.wasm"; fi
    done
    exit 1
fi
