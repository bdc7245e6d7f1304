#!/usr/bin/env bash
# performance.sh BUILD — the show's pace on this machine at 800 by 600, before and after the
# dot drawing that shades each pixel once (before: TARNIS_DOTS=plain, the plain way, in the same
# run): per scene median and 95th percentile frame time and main-thread CPU, dots sent, the whole
# show drawn in full by the capture tool, start-up and peak memory. Writes PERFORMANCE.md, every
# figure in it (prose included) from this run, and its chart performance.png (gnuplot) into OUT
# (default BUILD/performance; ./run bench --update-docs gives docs/). Run from the repository's
# root (./run bench).
# With a Windows build (build-win64/, or TARNIS_WIN64_BUILD) and Wine, the Windows show_pace runs
# under Wine in the same run, on a private X display with a private prefix, as a column beside the
# native one; each scene where it is more than 20 % slower is profiled with perf, natively and
# under Wine, to say where the time goes. Without them the page says why that column is missing.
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

# --- Under Wine ---------------------------------------------------------------------------------
source packaging/windows/build-folder.sh
winBuild=$win64_build
winePace="$winBuild/bench/show_pace.exe"
wineMissing=""      # why there is no Wine column; empty when there is one
profileMissing=""   # why the slow scenes were not profiled
slowerBy=1.2        # a scene this many times slower under Wine is profiled
perfRate=499        # perf's samples a second

# The scenes (as show_pace --step takes them) whose median under Wine is more than slowerBy
# times the native one.
SlowUnderWine() {
    awk -F'\t' -v r="$slowerBy" 'FNR == 1 { n++ } n == 1 && $1 == "scene" { native[$2] = $4 }
        n == 2 && $1 == "scene" && ($2 in native) && native[$2] > 0 && $4 > r * native[$2] { split($2, s, "+"); print s[1] }' \
        "$tmp/after.tsv" "$tmp/wine.tsv"
}

# Profile NAME COMMAND...: perf's samples of the command, on the wall clock that show_pace's
# "played" line uses.
Profile() {
    local name=$1; shift
    perf record -k CLOCK_REALTIME -F "$perfRate" -o "$tmp/$name.perf" -- "$@" </dev/null >>"$tmp/profiles.log" 2>&1
}

# The Wine runs, inside UnderWine's session: the whole show, then each slow scene alone under
# perf, the native one just before it. A profile that fails leaves the column and says why in
# $tmp/profile-missing.
WineRuns() {
    wine "$winePace" --every "$every" --out "$(winpath "$tmp/wine.tsv")" </dev/null >"$tmp/wine.out" 2>&1 ||
        fail "show_pace.exe failed under Wine" "$tmp/wine.out"
    [ -z "$profileMissing" ] || return 0
    local scene
    for scene in $(SlowUnderWine); do
        echo "== scene $scene alone under perf, native and under Wine"
        if ! Profile "native-$scene" "$build/bench/show_pace" --step "$scene" --every "$every" --out "$tmp/native-$scene.tsv" ||
           ! Profile "wine-$scene" wine "$winePace" --step "$scene" --every "$every" --out "$(winpath "$tmp/wine-$scene.tsv")"; then
            echo "perf could not profile scene $scene ($(tail -n1 "$tmp/profiles.log"))" >"$tmp/profile-missing"
            cat "$tmp/profiles.log" >&2
            return 0
        fi
    done
}

# UnderWine FUNCTION: runs it with Wine on a private X display and a private prefix (the
# end-to-end scripts' start_wine), both ended with it.
UnderWine() (
    source tests/e2e/lib/common.sh
    source tests/e2e/lib/wine.sh
    start_wine
    "$@"
)

# Where a profile's samples fell while the show played (show_pace's "played" span), in seconds of
# processor time: the main thread's by kind of code, then the other threads' (llvmpipe's raster
# threads, the music). Prints "frames program mesa wine clib math kernel other others". The
# Windows program's own code (GLU and the libraries are linked into it) is told by its image's
# addresses, and its math functions by its own symbol table (perf cannot read a Windows
# program's); Mesa's compiled shaders by being anonymous code.
WhereTimeWent() {
    local perfData=$1 tsv=$2 exe=${3:-} from to frames low=0 high=0 pe symbols=/dev/null
    read -r from to frames < <(awk -F'\t' '$1 == "played" { print $2, $3, $4 }' "$tsv")
    if [ -n "$exe" ]; then
        # PE32+: the image's base and size, from its optional header.
        pe=$(od -An -tu4 -j60 -N4 "$exe")
        low=$(od -An -tu8 -j$((pe + 48)) -N8 "$exe")
        high=$((low + $(od -An -tu4 -j$((pe + 80)) -N4 "$exe")))
        symbols="$tmp/symbols.txt"
        [ -f "$symbols" ] || { x86_64-w64-mingw32-nm --defined-only "$exe" 2>/dev/null || true; } |
            awk '$2 ~ /^[tT]$/ { print $1, $3 }' | sort -u >"$symbols"
    fi
    perf script -i "$perfData" -F pid,tid,time,ip,dso --time "$from,$to" 2>/dev/null |
        awk -v rate="$perfRate" -v frames="$frames" -v low="$low" -v high="$high" -v symbols="$symbols" '
        function hex(s,   i, v) { v = 0; for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v }
        function symbol(ip,   lo, hi, mid) { lo = 1; hi = count; if (!count || ip < at[1]) return ""
            while (lo < hi) { mid = int((lo + hi + 1) / 2); if (at[mid] <= ip) lo = mid; else hi = mid - 1 }
            return name[lo] }
        BEGIN { while ((getline line < symbols) > 0) { split(line, p, " "); at[++count] = hex(p[1]); name[count] = p[2] } }
        { split($1, id, "/"); dso = $NF; gsub(/[()]/, "", dso); ip = hex($3)
          if (id[1] != id[2]) kind = "others"
          else if (dso ~ /perf-[0-9]+\.map|\/\/anon|\[JIT\]/) {
              if (ip < low || ip >= high) kind = "mesa"
              else kind = symbol(ip) ~ /^(sin|cos|tan|sincos|asin|acos|atan2?|exp2?|log(2|10)?|pow|sqrt|fmod|hypot|floor|ceil|l?round)[fl]?$|^__(sin|cos|tan|exp|log|pow)[a-z_]*$/ ? "math" : "program" }
          else if (dso ~ /libm\.so|libmvec/) kind = "math"
          else if (dso ~ /msvcrt|ucrtbase|libc\.so|libstdc\+\+|libgcc_s/) kind = "clib"
          else if (dso ~ /\/wine\//) kind = "wine"
          else if (dso ~ /dri\/|libgallium|libGL|libOpenGL|libglapi|libEGL|libLLVM|libX11|libxcb|libgbm/) kind = "mesa"
          else if (dso ~ /kernel|vdso/) kind = "kernel"
          else if (dso ~ /show_pace|libGLU/) kind = "program"
          else kind = "other"
          n[kind]++ }
        END { printf "%d", frames; split("program mesa wine clib math kernel other others", k, " ")
              for (i = 1; i <= 8; i++) printf " %.2f", n[k[i]] / rate; print "" }'
}

# The profiles of the slow scenes: a table of where the main thread's time went, natively and
# under Wine, and in a sentence what made the difference, every figure from this run.
WriteWineProfiles() {
    local scene
    for scene in $(SlowUnderWine); do
        printf '%s %s %s\n' "$scene" "$(WhereTimeWent "$tmp/native-$scene.perf" "$tmp/native-$scene.tsv")" \
            "$(WhereTimeWent "$tmp/wine-$scene.perf" "$tmp/wine-$scene.tsv" "$winePace")"
    done >"$tmp/profiles.txt"
    echo "| scene | Wine ÷ native | frames | main thread | Wine's own code | kernel | Mesa | program with GLU | math functions | C library | other threads |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    # Fields of profiles.txt: the scene, then natively (2-10) and under Wine (11-19) each: frames,
    # program, mesa, wine, clib, math, kernel, other, other threads.
    awk 'FNR == 1 { f++ } f < 3 && $1 == "scene" { split($2, s, "+"); name[s[1]] = $2; m[f, s[1]] = $4; next }
        f == 3 { split($0, v, " "); sc = v[1]; nm = 0; wm = 0
            for (i = 3; i <= 9; i++) { nm += v[i]; wm += v[i + 9] }
            printf "| %s | %.2f | %d | %.2f / %.2f |", name[sc], m[2, sc] / m[1, sc], v[2], wm, nm
            for (i = 1; i <= 7; i++) printf " %.2f / %.2f |", v[substr("5 8 4 3 7 6 10", 2 * i - 1, 2) + 9], v[substr("5 8 4 3 7 6 10", 2 * i - 1, 2) + 0]
            print "" }' FS='\t' "$tmp/after.tsv" "$tmp/wine.tsv" FS=' ' "$tmp/profiles.txt"
    echo
    echo "Processor time in seconds, under Wine / natively, while the scene played alone; \"Wine's own code\""
    echo "is its modules (\`opengl32\`, \`ntdll\`, \`win32u\`, both their Windows and Unix sides); \"Mesa\" is"
    echo "Mesa's libraries and llvmpipe's compiled shaders run on the main thread (with the X11 libraries"
    echo "its GLX uses under Wine); the Windows program links GLU, its libraries and the C runtime's math"
    echo "functions in (\"math functions\": natively \`libm\`); \"other threads\" are llvmpipe's raster threads"
    echo "and the music's."
    echo
    awk '{ for (i = 3; i <= 9; i++) { n[i] += $i; w[i] += $(i + 9) } }
        END { split("the program'"'"'s own code (with GLU)|Mesa|Wine'"'"'s own code|the C library|the math functions|the kernel|other code", what, "|")
              for (i = 3; i <= 9; i++) { nt += n[i]; wt += w[i]; d[i] = w[i] - n[i] }
              printf "Over the %d scenes profiled, the main thread worked %.2f s under Wine against %.2f s natively.", NR, wt, nt
              if (wt <= nt) { print " Their frames are slower under Wine by waiting, not by more work."; exit }
              printf " Of the %.2f s more:", wt - nt
              for (j = 0; j < 7; j++) { best = 0; for (i = 3; i <= 9; i++) if (!(i in done) && (!best || d[i] > d[best])) best = i
                  done[best] = 1; if (d[best] <= 0.005 * (wt - nt)) break
                  printf "%s %s %.2f s (%.0f %%)", j ? "," : "", what[best - 2], d[best], 100 * d[best] / (wt - nt) }
              print "." }' "$tmp/profiles.txt"
}

if [ ! -f "$winePace" ]; then
    wineMissing="there is no Windows build with bench/show_pace.exe in $winBuild (\`packaging/windows/build.sh $winBuild\` makes one)"
elif ! command -v wine >/dev/null || ! command -v Xvfb >/dev/null; then
    wineMissing="Wine or Xvfb is not installed"
else
    command -v perf >/dev/null || profileMissing="perf (Debian's linux-perf) is not installed"
    echo "== the same, the Windows build under Wine"
    wineVersion=$(wine --version 2>/dev/null | sed 's/^wine-/Wine /')
    loadWineStart=$(cut -d' ' -f1-3 /proc/loadavg)
    if ! UnderWine WineRuns 2>"$tmp/wine.err"; then
        wineMissing="the run under Wine failed: $(grep -m1 FAIL "$tmp/wine.err" || tail -n1 "$tmp/wine.err")"
        cat "$tmp/wine.err" >&2
    fi
    loadWineEnd=$(cut -d' ' -f1-3 /proc/loadavg)
    [ ! -f "$tmp/profile-missing" ] || profileMissing=$(cat "$tmp/profile-missing")
fi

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

# The Wine section: how it was run, the whole show and the scenes beyond slowerBy, and where their
# time went by the profiles.
WriteWineSection() {
    [ -z "$wineMissing" ] || return 0
    echo "## Under Wine"
    echo
    echo "The same program built for Windows (\`bench/show_pace.exe\`, cross-built with mingw-w64) under"
    echo "$wineVersion on a private Xvfb display with a private prefix, after the native runs (load average"
    echo "$loadWineStart before it, $loadWineEnd after). Its GL is Wine's \`opengl32.dll\`, which hands each call"
    echo "to its Unix side (\`opengl32.so\`, through ntdll's call into Unix) and on to the same Mesa llvmpipe"
    echo "through GLX; the native build reaches Mesa through EGL."
    echo
    awk -F'\t' -v r="$slowerBy" '$11 != "-" && $6 > 0 { q = $11 / $6
            if ($1 == "whole show") printf "The whole show: %.1f ms a frame at the median under Wine, %.1f natively (%.2f times).", $11, $6, q
            else if (q > r) slow = slow (slow ? ", " : "") sprintf("%s (%.2f times)", $1, q) }
        END { printf " More than %.0f %% slower under Wine: %s.\n", 100 * (r - 1), slow ? slow : "no scene" }' \
        "$tmp/joined.tsv" "$tmp/show.tsv"
    echo
    if [ -n "$(SlowUnderWine)" ]; then
        if [ -n "$profileMissing" ]; then
            echo "Where their time goes was not profiled: $profileMissing."
        else
            echo "Where their time goes: each of those scenes played alone (\`show_pace --step\`), natively and under"
            echo "Wine one after the other, under \`perf record -F $perfRate\`; the processor time of the samples while"
            echo "the scene played, by the code they fell in."
            echo
            WriteWineProfiles
            # Wine's dispatcher sets the thread's %fs for Unix code on each call into it: with the
            # processor's FSGSBASE instructions in user space, else by a system call each time.
            if grep -qw fsgsbase /proc/cpuinfo; then
                echo "This processor has the FSGSBASE instructions, so Wine's calls into its Unix side need no system call."
            else
                echo "This processor has no FSGSBASE instructions (\`/proc/cpuinfo\`), so each call of Wine's into its Unix"
                echo "side (every GL call among them) also makes a system call to set the thread's \`%fs\` (\`arch_prctl\`),"
                echo "counted in the kernel's share above."
            fi
        fi
        echo
    fi
}

# Writes the page and the chart from what has been measured so far.
WritePage() {
loadEnd=$(cut -d' ' -f1-3 /proc/loadavg)
cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
cores=$(nproc)
renderer=$(sed -n 's/^renderer\t//p' "$tmp/after.tsv")
mkdir -p "$out"

# One line per scene: name, before median/p95/cpu/dots, after median/p95/cpu/dots and frames,
# Wine median/p95 ("-" without them); and the same for the whole show.
Joined() {
    awk -F'\t' -v kind="$1" 'FNR == 1 { n++ } $1 != kind { next }
        kind == "show" { for (i = 6; i > 2; i--) $i = $(i - 1); $7 = "-"; $2 = "whole show" }
        n == 1 { before[$2] = $4 "\t" $5 "\t" $6 "\t" $7 }
        n == 2 { after[$2] = $4 "\t" $5 "\t" $6 "\t" $7 "\t" $3; order[++count] = $2 }
        n == 3 { wine[$2] = $4 "\t" $5 }
        END { for (i = 1; i <= count; i++) { s = order[i]
                  print s "\t" before[s] "\t" after[s] "\t" ((s in wine) ? wine[s] : "-\t-") } }' \
        "$tmp/before.tsv" "$tmp/after.tsv" "$tmp/wine.tsv"
}
[ -f "$tmp/wine.tsv" ] && [ -z "$wineMissing" ] || : >"$tmp/wine.tsv"
Joined scene | sort > "$tmp/joined.tsv"
Joined show > "$tmp/show.tsv"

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
    if [ -z "$wineMissing" ]; then
        echo "\"Wine\" is the Windows build of the same program (\"after\") under Wine, in the same run, right"
        echo "after the native ones (see *Under Wine* below)."
    else
        echo "There is no Wine column: $wineMissing."
    fi
    echo
    echo "## Frame time per scene"
    echo
    echo "Every ${every}th show frame drawn in full and timed with \`glFinish\` (a scene's first frame, which"
    echo "carries its Init, is left out); the frames between go through the one-pixel scissor. Median and"
    echo "95th percentile of the wall time, and the median main-thread CPU time, in ms."
    echo
    if [ -z "$wineMissing" ]; then
        echo "| scene | frames | before median | before p95 | after median | after p95 | after main-thread CPU | Wine median | Wine p95 | Wine ÷ after | dots sent min/median/max (after) |"
        echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|"
    else
        echo "| scene | frames | before median | before p95 | after median | after p95 | after main-thread CPU | dots sent min/median/max (after) |"
        echo "|---|---:|---:|---:|---:|---:|---:|---|"
    fi
    cat "$tmp/joined.tsv" "$tmp/show.tsv" | awk -F'\t' -v wine="$([ -z "$wineMissing" ] && echo 1)" '{
        printf "| %s | %s | %.1f | %.1f | %.1f | %.1f | %.1f |", $1, $10, $2, $3, $6, $7, $8
        if (wine) printf ($11 == "-" ? " | | |" : " %.1f | %.1f | %.2f |"), $11, $12, ($6 > 0 ? $11 / $6 : 0)
        printf " %s |\n", ($9 == "-" ? "" : $9) }'
    echo
    echo "Plain dots send 16 257 dots every frame."
    echo
    echo "## Whole show, start-up, memory"
    echo
    # The capture tool's whole-show runs are native only; the Wine column has show_pace's figures.
    local wineCell="" wineHead="" wineRule=""
    [ -z "$wineMissing" ] && wineCell=" not measured |" wineHead=" Wine |" wineRule="---:|"
    echo "| | before | after |$wineHead"
    echo "|---|---:|---:|$wineRule"
    awk -v b="$wholeBefore" -v a="$wholeAfter" -v w="$wineCell" 'function s(x) { return x == "" ? "not measured" : x }
        BEGIN{nb = split(b, B, " "); na = split(a, A, " ");
        printf "| whole show headless, every frame in full (s) | %s | %s |%s\n", s(B[1]), s(A[1]), w;
        printf "| as a ratio to the show'"'"'s 144.06 s | %s | %s |%s\n", nb ? sprintf("%.2f", B[1] / 144.06) : s(""),
               na ? sprintf("%.2f", A[1] / 144.06) : s(""), w;
        printf "| peak resident memory of that run (MB) | %s | %s |%s\n", nb ? sprintf("%.0f", B[2] / 1024) : s(""),
               na ? sprintf("%.0f", A[2] / 1024) : s(""), w}'
    local row key
    for row in "startup:start-up, GO! to the first frame of scene 01 (s)" "startupCpu:start-up, CPU time of all threads (s)" \
               "peakMB:peak resident memory, frame-time run (MB)"; do
        key=${row%%:*}
        printf "| %s | %s | %s |" "${row#*:}" "$(sed -n "s/^$key\t//p" "$tmp/before.tsv")" "$(sed -n "s/^$key\t//p" "$tmp/after.tsv")"
        [ -z "$wineMissing" ] && printf " %s |" "$(sed -n "s/^$key\t//p" "$tmp/wine.tsv")"
        echo
    done
    echo
    echo "![frame time per scene](performance.png)"
    echo
    WriteFindings
    echo
    WriteWineSection
    echo "## How to reproduce"
    echo
    echo "\`./run bench\` builds in release mode, runs the Google benchmarks in \`bench/\` and then"
    echo "\`bench/performance.sh build\`, which writes this page and its chart into \`build/performance/\`;"
    echo "\`./run bench --update-docs\` writes them to \`docs/\` instead. \`TARNIS_BENCH_EVERY=N\` times"
    echo "every Nth frame (default 5). The machine should be quiet: other work shows in the medians."
    echo "The Wine column needs the Windows build (\`./run windows\`, or \`packaging/windows/build.sh\`;"
    echo "\`TARNIS_WIN64_BUILD=DIR\` names another), Wine and Xvfb; the profiles need perf."
} > "$out/PERFORMANCE.md"
if [ -f docs/PERFORMANCE-notes.md ]; then
    { echo; cat docs/PERFORMANCE-notes.md; } >> "$out/PERFORMANCE.md"
fi

local wineBars=""
[ -z "$wineMissing" ] && wineBars='"" using 11:11:12 title "Wine (after)" lc rgb "#40a060",'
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
     "" using 6:6:7 title "after" lc rgb "#4060c0", $wineBars \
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
