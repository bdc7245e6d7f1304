#!/usr/bin/env bash
# layer_bench.sh BUILD GLES_BUILD [BEFORE_GLES_BUILD] — the fixed-function GL layer against Mesa's
# own fixed function, natively, in one run: the whole show's pace (show_pace at 800x600, every
# EVERYth frame drawn in full and timed) over the system's GL (BUILD) and over the layer
# (GLES_BUILD, and a build of the layer to compare with, when given), per scene the median frame
# time, the layer's time as a multiple of the system GL's, and the draw calls and kB of vertices
# and indices the layer hands GLES per frame (its own counter, which show_pace reads); then the
# capture tool's CPU time for the whole show at 320x240 with its music, every frame drawn
# (--draw-all), over each. The machine's load is printed before and after.
#   bench/layer_bench.sh build build-gles [/path/to/an/older/build-gles]
# EVERY (default 5): show_pace's --every; FRAMES: the captures stop after that many frames (4602:
# the first five scenes), CAPTURE=0 leaves them out; KEEP=DIR keeps show_pace's TSV files there.
set -euo pipefail
system="${1:?usage: bench/layer_bench.sh BUILD GLES_BUILD [BEFORE_GLES_BUILD]}"
layer="${2:?usage: bench/layer_bench.sh BUILD GLES_BUILD [BEFORE_GLES_BUILD]}"
before="${3:-}"
every="${EVERY:-5}"
repo="$(cd "$(dirname "$0")/.." && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
frames=()
[ -z "${FRAMES:-}" ] || frames=(--frames "$FRAMES")

trees=(system "$system" layer "$layer")
[ -z "$before" ] || trees=(system "$system" before "$before" layer "$layer")
for ((i = 0; i < ${#trees[@]}; i += 2)); do
    for program in bench/show_pace tools/capture/tarnis-capture; do
        [ -x "${trees[i + 1]}/$program" ] || { echo "no ${trees[i + 1]}/$program: build it first" >&2; exit 2; }
    done
done

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# One tree after another, each alone on the machine's share it gets.
for ((i = 0; i < ${#trees[@]}; i += 2)); do
    name=${trees[i]} tree=${trees[i + 1]}
    echo "== show_pace over $name ($tree), every ${every}th frame"
    (cd "$repo" && "$tree/bench/show_pace" --every "$every" --out "$tmp/$name.tsv") >"$tmp/$name.out"
    head -n1 "$tmp/$name.out"
    [ -z "${KEEP:-}" ] || { mkdir -p "$KEEP" && cp "$tmp/$name.tsv" "$tmp/$name.out" "$KEEP/"; }
done
for ((i = 0; i < ${#trees[@]}; i += 2)); do
    [ "${CAPTURE:-1}" = 1 ] || break
    name=${trees[i]} tree=${trees[i + 1]}
    echo "== the capture tool over $name: ${FRAMES:-all the} frames, 320x240, music, every frame drawn"
    /usr/bin/time -f "%U %S %e" -o "$tmp/$name.time" "$tree/tools/capture/tarnis-capture" --data "$repo" \
        --size 320x240 --quiet --draw-all "${frames[@]}" --trace "$tmp/$name.csv" >/dev/null 2>"$tmp/$name.err" ||
        { cat "$tmp/$name.err" >&2; exit 1; }
    read -r user sys wall <"$tmp/$name.time"
    echo "$name: user $user s, system $sys s, wall $wall s"
    echo "$name $user $sys" >>"$tmp/cpu"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# The table: per scene, the medians (ms), the layer's as a multiple of the system GL's, and the
# layer's draws and kB a frame.
echo
awk -F'\t' -v withBefore="${before:+1}" '
    FILENAME ~ /system\.tsv$/ && $1 == "scene" { order[++n] = $2; sys[$2] = $4 }
    FILENAME ~ /before\.tsv$/ && $1 == "scene" { bt[$2] = $4; bd[$2] = $8; bk[$2] = $9 }
    FILENAME ~ /layer\.tsv$/ && $1 == "scene" { lt[$2] = $4; ld[$2] = $8; lk[$2] = $9 }
    $1 == "show" { show[FILENAME] = $3 }
    END {
        if (withBefore) {
            printf "%-6s %8s %8s %8s %7s %7s %8s %8s %9s %9s\n", "scene", "system", "before", "layer", "before×", "layer×",
                   "draws<", "draws>", "kB<", "kB>"
        } else {
            printf "%-6s %8s %8s %7s %8s %9s\n", "scene", "system", "layer", "layer×", "draws", "kB"
        }
        for (i = 1; i <= n; i++) {
            s = order[i]
            bx = (sys[s] > 0) ? bt[s] / sys[s] : 0
            lx = (sys[s] > 0) ? lt[s] / sys[s] : 0
            if (withBefore)
                printf("%-6s %8.2f %8.2f %8.2f %7.2f %7.2f %8d %8d %9.1f %9.1f\n", s, sys[s], bt[s], lt[s], bx, lx,
                       bd[s], ld[s], bk[s], lk[s])
            else
                printf("%-6s %8.2f %8.2f %7.2f %8d %9.1f\n", s, sys[s], lt[s], lx, ld[s], lk[s])
        }
        for (f in show) {
            k = split(f, p, "/")
            name = p[k]
            sub(/\.tsv$/, "", name)
            printf("show median (ms), %s: %s\n", name, show[f])
        }
    }' "$tmp/system.tsv" ${before:+"$tmp/before.tsv"} "$tmp/layer.tsv"
[ ! -f "$tmp/cpu" ] || awk '{ cpu[$1] = $2 + $3 } END {
        for (n in cpu)
            if (n != "system" && cpu["system"] > 0)
                printf("capture CPU (user+system), %s: %.1f s, %.2f× the system GL'"'"'s %.1f s\n", n, cpu[n], cpu[n] / cpu["system"], cpu["system"])
    }' "$tmp/cpu"
