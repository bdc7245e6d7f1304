#!/usr/bin/env bash
# sanitized.sh TREE COMMAND...: runs COMMAND (a program of the sanitizer build in TREE, or a
# script that starts them) with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# stopping at the first report. Every report is written to a file of its own, so one from a
# process whose standard error a script keeps to itself or throws away still fails the run; the
# reports are printed at the end. Exits with COMMAND's code, 1 when anything was reported, and
# 77 (skipped) when TREE has no sanitizer build (./run sanitize or ./run test makes it).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree="$1"; shift
if [ ! -x "$tree/tarnis" ]; then
    echo "skipped: no sanitizer build in $tree (./run sanitize builds it)"
    exit 77
fi
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
# An abort (a failed assertion, std::terminate) is reported too, with its stack.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:handle_abort=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"

"$@"
status=$?
if [ -n "$(ls -A "$reports")" ]; then
    for report in "$reports"/*; do
        echo "== sanitizer report ($(basename "$report"))"
        cat "$report"
    done
    echo "FAIL: sanitizer reports (above)"
    exit 1
fi
exit "$status"
