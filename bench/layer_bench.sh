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
# the first five scenes), CAPTURE=0 leaves them out; KEEP=DIR keeps show_pace's TSV files there;
# ROUNDS=N plays the show N times over each tree, the order turned each round, and gives the
# median of the rounds.
set -euo pipefail
system="${1:?usage: bench/layer_bench.sh BUILD GLES_BUILD [BEFORE_GLES_BUILD]}"
layer="${2:?usage: bench/layer_bench.sh BUILD GLES_BUILD [BEFORE_GLES_BUILD]}"
before="${3:-}"
every="${EVERY:-5}"
rounds="${ROUNDS:-1}"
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
# One tree after another, each alone on the machine's share it gets; with ROUNDS, the order turns
# by one each round, so that a drift in the machine's speed falls on every tree alike.
names=()
for ((i = 0; i < ${#trees[@]}; i += 2)); do names+=("${trees[i]}"); done
count=${#names[@]}
for ((round = 1; round <= rounds; ++round)); do
    for ((k = 0; k < count; ++k)); do
        i=$((2 * ((k + round - 1) % count)))
        name=${trees[i]} tree=${trees[i + 1]}
        echo "== round $round: show_pace over $name ($tree), every ${every}th frame"
        (cd "$repo" && "$tree/bench/show_pace" --every "$every" --out "$tmp/$name.$round.tsv") >"$tmp/$name.out"
        head -n1 "$tmp/$name.out"
        [ -z "${KEEP:-}" ] || { mkdir -p "$KEEP" && cp "$tmp/$name.$round.tsv" "$tmp/$name.out" "$KEEP/"; }
    done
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

# The table: per scene, the medians (ms; with ROUNDS, the median of the rounds' medians), the
# layers' as multiples of the system GL's, and the layers' draws and kB a frame.
python3 - "$tmp" "$rounds" "${names[@]}" <<'PY'
import statistics, sys
tmp, rounds, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
times, counts, order = {}, {}, []
for name in names:
    for r in range(1, rounds + 1):
        for line in open("%s/%s.%d.tsv" % (tmp, name, r)):
            f = line.rstrip("\n").split("\t")
            if f[0] == "scene":
                if f[1] not in order: order.append(f[1])
                times.setdefault((f[1], name), []).append(float(f[3]))
                counts[(f[1], name)] = (f[7], f[8])
            elif f[0] == "show":
                times.setdefault(("show", name), []).append(float(f[2]))
layers = [n for n in names if n != "system"]
print("%-6s" % "scene" + "".join("%9s" % n for n in names) + "".join("%9s" % (n + "×") for n in layers)
      + "".join("%8s %9s" % ("draws", "kB " + n) for n in layers))
for scene in order + ["show"]:
    median = {n: statistics.median(times[(scene, n)]) for n in names}
    row = "%-6s" % scene + "".join("%9.2f" % median[n] for n in names)
    row += "".join("%9.2f" % (median[n] / median["system"]) for n in layers)
    if scene != "show":
        row += "".join("%8s %9s" % counts[(scene, n)] for n in layers)
    print(row)
if rounds > 1:
    print("show medians of each round:", ", ".join(
        "%s %s" % (n, " ".join("%.2f" % t for t in times[("show", n)])) for n in names))
PY
[ ! -f "$tmp/cpu" ] || awk '{ cpu[$1] = $2 + $3 } END {
        for (n in cpu)
            if (n != "system" && cpu["system"] > 0)
                printf("capture CPU (user+system), %s: %.1f s, %.2f× the system GL'"'"'s %.1f s\n", n, cpu[n], cpu[n] / cpu["system"], cpu["system"])
    }' "$tmp/cpu"
