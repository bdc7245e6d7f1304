#!/usr/bin/env bash
# The unit test programs built for Windows (packaging/windows/build.sh --tests), each run under
# Wine from the repository's root (they read data/ and tests/golden from there), one after
# another in one Wine prefix. Fails naming every program that failed and its failing tests.
set -euo pipefail
source tests/e2e/lib/common.sh
source tests/e2e/lib/wine.sh
require_windows_build
programs=("$win_build"/tests/*_test.exe)
if [ ! -f "${programs[0]}" ]; then
    echo "SKIP: no Windows test programs in $win_build/tests (packaging/windows/build.sh --tests makes them)"
    exit 77
fi
# Test programs left from an earlier build would test old code: each is linked after every
# library of the program it tests, so one older than a library is out of date.
newest_library=$(ls -t "$win_build"/*.a | head -n1)
for program in "${programs[@]}"; do
    if [ "$program" -ot "$newest_library" ]; then
        echo "SKIP: $(basename "$program") is older than $(basename "$newest_library") (packaging/windows/build.sh --tests makes it anew)"
        exit 77
    fi
done
# The headless tests draw through Wine's GL, which needs the X display.
start_wine

failed=()
for program in "${programs[@]}"; do
    name=$(basename "$program" .exe)
    log="$work/$name.log"
    status=0
    started=$SECONDS
    # The Windows runtime ends the lines it writes with CR LF.
    wine "$program" --gtest_color=no </dev/null 2>&1 | tr -d '\r' >"$log" || status=$?
    took="$((SECONDS - started)) s"
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log")
    skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below:$/\1/p' "$log")
    if [ "$status" -ne 0 ]; then
        cases=$(sed -n '/listed below:$/d; s/^\[  FAILED  \] \([^ ,]*\).*/\1/p' "$log" | sort -u | tr '\n' ' ')
        echo "FAIL: $name (exit code $status, $took): ${cases:-no test reported failing}" >&2
        # Its own words, to see why: the failures' messages are in the log.
        grep -v '^\[ *\(RUN\|OK\) *\]' "$log" | tail -n 60 | sed 's/^/  | /' >&2
        failed+=("$name")
    else
        echo "ok: $name: ${passed:-0} passed${skipped:+, $skipped skipped} ($took)"
    fi
done
[ "${#failed[@]}" -eq 0 ] || fail "${#failed[@]} of ${#programs[@]} Windows test programs failed under Wine: ${failed[*]}"
echo "OK: ${#programs[@]} Windows test programs passed under Wine"
