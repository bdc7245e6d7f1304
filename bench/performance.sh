#!/usr/bin/env bash
# performance.sh BUILD — the show's pace on this machine at 800 by 600, before and after the
# dot drawing that shades each pixel once (before: TARNIS_DOTS=plain, the plain way, in the same
# run): per scene median and 95th percentile frame time and main-thread CPU, dots sent, the whole
# show drawn in full by the capture tool, start-up and peak memory. Writes PERFORMANCE.md, every
# figure in it (prose included) from this run, and its chart performance.png (gnuplot) into OUT
# (default BUILD/performance; ./run bench --update-docs gives docs/). Run from the repository's
# root (./run bench).
#   bench/performance.sh BUILD [OUT]
set -euo pipefail
build="${1:-build}"
out="${2:-$build/performance}"
every="${TARNIS_BENCH_EVERY:-5}"
# A quick look at the script itself: TARNIS_BENCH_FRAMES=N stops the whole-show runs after N frames.
frames=()
[ -n "${TARNIS_BENCH_FRAMES:-}" ] && frames=(--frames "$TARNIS_BENCH_FRAMES")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

loadStart=$(cut -d' ' -f1-3 /proc/loadavg)
echo "== frame times, every ${every}th frame drawn in full: plain dots (before)"
TARNIS_DOTS=plain "$build/bench/show_pace" --every "$every" --out "$tmp/before.tsv"
echo "== the same, fast dots (after)"
"$build/bench/show_pace" --every "$every" --out "$tmp/after.tsv"
wholeBefore=""
wholeAfter=""

# The whole show headless, every frame drawn in full: wall seconds and peak resident KiB.
whole() {
    /usr/bin/time -f '%e %M' -o "$tmp/$1.time" env TARNIS_DOTS="$2" \
        "$build/tools/capture/tarnis-capture" --draw-all --trace /dev/null "${frames[@]}" >/dev/null 2>"$tmp/$1.err" ||
        { cat "$tmp/$1.err" >&2; exit 1; }
    tail -1 "$tmp/$1.time"
}
# What this run's figures say, in sentences: every number from the tables above.
WriteFindings() {
    echo "## What the figures say"
    echo
    awk -F'\t' '$9 != "-" && $9 != "" {
        printf "- Scene %s (dots): %.1f ms a frame at the median the plain way, %.1f ms with the dots shaded once", $1, $2, $6
        if ($6 > 0) printf " (%.1f times faster)", $2 / $6
        printf "; 95th percentile %.1f and %.1f ms.\n", $3, $7 }' "$tmp/joined.tsv"
    local slow tail
    slow=$(awk -F'\t' '$6 > 10 { printf "%s%s (%.1f ms)", n++ ? ", " : "", $1, $6 }' "$tmp/joined.tsv")
    tail=$(awk -F'\t' '$7 > 12 { printf "%s%s (%.1f ms)", n++ ? ", " : "", $1, $7 }' "$tmp/joined.tsv")
    echo "- Above the 10 ms tick at the median (after): ${slow:-no scene}. Above 12 ms at the 95th"
    echo "  percentile: ${tail:-no scene}. The player keeps such frames with the music (see *Pace* below)."
    if [ -n "$wholeAfter" ]; then
        awk -v b="$wholeBefore" -v a="$wholeAfter" 'BEGIN { split(a, A, " ");
            printf "- The whole show drawn in full, headless, takes %.1f s, %.2f of its 144.06 s", A[1], A[1] / 144.06
            if (split(b, B, " ")) printf ", against %.1f s (%.2f) the plain way", B[1], B[1] / 144.06
            printf "; at most %.0f MB resident.\n", A[2] / 1024 }'
    fi
    printf -- "- From GO! to the first frame of scene 01: %s s.\n" "$(sed -n 's/^startup\t//p' "$tmp/after.tsv")"
}

# Writes the page and the chart from what has been measured so far.
WritePage() {
loadEnd=$(cut -d' ' -f1-3 /proc/loadavg)
cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
cores=$(nproc)
renderer=$(sed -n 's/^renderer\t//p' "$tmp/after.tsv")
mkdir -p "$out"

# One line per scene: name, before median/p95/cpu/dots, after median/p95/cpu/dots.
join -t $'\t' <(awk -F'\t' '$1=="scene"{print $2"\t"$4"\t"$5"\t"$6"\t"$7}' "$tmp/before.tsv" | sort) \
              <(awk -F'\t' '$1=="scene"{print $2"\t"$4"\t"$5"\t"$6"\t"$7"\t"$3}' "$tmp/after.tsv" | sort) > "$tmp/joined.tsv"

{
    echo "# Performance"
    echo
    echo "How the show paces on a machine without a GPU, at the window's 800 by 600. The show is timed"
    echo "in frames, one per 10 ms tick; a frame that takes longer falls behind the music (the player then"
    echo "plays the missed frames through a one-pixel scissor and draws only the newest in full)."
    echo
    echo "Machine: $cpu, $cores cores; renderer: $renderer. Load average (1, 5, 15 min): $loadStart at"
    echo "the start, $loadEnd at the end. Measured $(date -u '+%Y-%m-%d %H:%M UTC')."
    echo
    echo "\"Before\" draws the dots the plain way (\`TARNIS_DOTS=plain\`), \"after\" the way that shades each"
    echo "pixel once; both in the same run, so they saw the same load."
    echo
    echo "## Frame time per scene"
    echo
    echo "Every ${every}th show frame drawn in full and timed with \`glFinish\` (a scene's first frame, which"
    echo "carries its Init, is left out); the frames between go through the one-pixel scissor. Median and"
    echo "95th percentile of the wall time, and the median main-thread CPU time, in ms."
    echo
    echo "| scene | frames | before median | before p95 | after median | after p95 | after main-thread CPU | dots sent min/median/max (after) |"
    echo "|---|---:|---:|---:|---:|---:|---:|---|"
    awk -F'\t' '{printf "| %s | %s | %.1f | %.1f | %.1f | %.1f | %.1f | %s |\n", $1, $10, $2, $3, $6, $7, $8, ($9=="-"?"":$9)}' "$tmp/joined.tsv"
    echo
    echo "Plain dots send 16 257 dots every frame."
    echo
    echo "## Whole show, start-up, memory"
    echo
    echo "| | before | after |"
    echo "|---|---:|---:|"
    awk -v b="$wholeBefore" -v a="$wholeAfter" 'function s(x) { return x == "" ? "not measured" : x }
        BEGIN{nb = split(b, B, " "); na = split(a, A, " ");
        printf "| whole show headless, every frame in full (s) | %s | %s |\n", s(B[1]), s(A[1]);
        printf "| as a ratio to the show'"'"'s 144.06 s | %s | %s |\n", nb ? sprintf("%.2f", B[1] / 144.06) : s(""),
               na ? sprintf("%.2f", A[1] / 144.06) : s("");
        printf "| peak resident memory of that run (MB) | %s | %s |\n", nb ? sprintf("%.0f", B[2] / 1024) : s(""),
               na ? sprintf("%.0f", A[2] / 1024) : s("")}'
    printf "| start-up, GO! to the first frame of scene 01 (s) | %s | %s |\n" \
        "$(sed -n 's/^startup\t//p' "$tmp/before.tsv")" "$(sed -n 's/^startup\t//p' "$tmp/after.tsv")"
    printf "| start-up, CPU time of all threads (s) | %s | %s |\n" \
        "$(sed -n 's/^startupCpu\t//p' "$tmp/before.tsv")" "$(sed -n 's/^startupCpu\t//p' "$tmp/after.tsv")"
    printf "| peak resident memory, frame-time run (MB) | %s | %s |\n" \
        "$(sed -n 's/^peakMB\t//p' "$tmp/before.tsv")" "$(sed -n 's/^peakMB\t//p' "$tmp/after.tsv")"
    echo
    echo "![frame time per scene](performance.png)"
    echo
    WriteFindings
    echo
    echo "## How to reproduce"
    echo
    echo "\`./run bench\` builds in release mode, runs the Google benchmarks in \`bench/\` and then"
    echo "\`bench/performance.sh build\`, which writes this page and its chart into \`build/performance/\`;"
    echo "\`./run bench --update-docs\` writes them to \`docs/\` instead. \`TARNIS_BENCH_EVERY=N\` times"
    echo "every Nth frame (default 5). The machine should be quiet: other work shows in the medians."
} > "$out/PERFORMANCE.md"
if [ -f docs/PERFORMANCE-notes.md ]; then
    { echo; cat docs/PERFORMANCE-notes.md; } >> "$out/PERFORMANCE.md"
fi

gnuplot <<EOF
set terminal pngcairo size 900,450 font "DejaVu Sans,10"
set output "$out/performance.png"
set title "Frame time per scene at 800x600, software rendering (median, bar; 95th percentile, whisker)"
set ylabel "ms per frame (log scale)"
set style data histogram
set style histogram errorbars gap 2 lw 1
set style fill solid 0.8 border -1
set boxwidth 0.9
set logscale y
set yrange [1:*]
set grid ytics
set key top right
set datafile separator "\t"
plot "$tmp/joined.tsv" using 2:2:3:xtic(1) title "before (plain dots)" lc rgb "#c04040", \
     "" using 6:6:7 title "after" lc rgb "#4060c0", \
     10 with lines lw 2 dt 2 lc rgb "black" title "10 ms tick"
EOF
}

WritePage
echo "== the whole show drawn in full (capture --draw-all), fast dots (after)"
wholeAfter=$(whole after fast)
echo "$wholeAfter"
WritePage
echo "== the same, plain dots (before)"
wholeBefore=$(whole before plain)
echo "$wholeBefore"
WritePage
echo "wrote $out/PERFORMANCE.md and $out/performance.png"
