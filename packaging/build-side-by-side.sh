#!/usr/bin/env bash
# Sourced by the scripts that build our libraries for another system (packaging/windows/,
# packaging/web/). Defines
#   build_side_by_side PREFIX WORK NAME...  runs each NAME's recipe_NAME function side by side
#       (their configure scripts keep one core busy at most), each with its output in
#       WORK/NAME.log, skipping those PREFIX marks done (PREFIX/.done-NAME), so an interrupted
#       build goes on where it stopped; then what the recipes had to say (their lines starting
#       with build-deps:) and the end of each failed log. False when one failed.

build_side_by_side() {
    local prefix=$1 work=$2; shift 2
    local builds=() failed=() name build
    for name in "$@"; do
        [ -f "$prefix/.done-$name" ] && continue
        # A subshell of its own: the first failing step ends that library's build alone.
        ( set -e; "recipe_$name"; touch "$prefix/.done-$name" ) >"$work/$name.log" 2>&1 &
        builds+=("$!:$name")
    done
    for build in ${builds[@]+"${builds[@]}"}; do
        wait "${build%%:*}" || failed+=("${build#*:}")
    done
    for build in ${builds[@]+"${builds[@]}"}; do
        grep -h '^build-deps:' "$work/${build#*:}.log" >&2 || true
    done
    for name in ${failed[@]+"${failed[@]}"}; do
        echo "build-deps: $name did not build; the end of its log ($work/$name.log):" >&2
        tail -n 25 "$work/$name.log" >&2
    done
    [ ${#failed[@]} -eq 0 ]
}
