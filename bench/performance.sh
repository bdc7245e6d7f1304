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
# With the web build of show_pace (build-web/, or TARNIS_WEB_BUILD; its target show_pace) and
# Chromium, the same show_pace runs in headless Chromium (bench/web_pace.py), WebGL 2 on the same
# llvmpipe, as a browser column; each scene more than 1.5 times slower there is profiled with perf
# (Chromium's processes and threads). With the site (dist/web, or TARNIS_WEB_SITE) the page also
# gives its download size and load times. Without them the page says why.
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

# --- Under Wine ---------------------------------------------------------------------------------
source packaging/windows/build-folder.sh
winBuild=$win64_build
winePace="$winBuild/bench/show_pace.exe"
wineMissing=""      # why there is no Wine column; empty when there is one
profileMissing=""   # why the slow scenes were not profiled
slowerBy=1.2        # a scene this many times slower under Wine is profiled
perfRate=499        # perf's samples a second

# SlowerScenes RATIO TSV: the scenes (as show_pace --step takes them) whose median in TSV (the
# Wine or the browser run) is more than RATIO times the native one.
SlowerScenes() {
    awk -F'\t' -v r="$1" 'FNR == 1 { n++ } n == 1 && $1 == "scene" { native[$2] = $4 }
        n == 2 && $1 == "scene" && ($2 in native) && native[$2] > 0 && $4 > r * native[$2] { split($2, s, "+"); print s[1] }' \
        "$tmp/after.tsv" "$2"
}
SlowUnderWine() { SlowerScenes "$slowerBy" "$tmp/wine.tsv"; }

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

# --- In a browser -------------------------------------------------------------------------------
webBuild=${TARNIS_WEB_BUILD:-build-web}
webSite=${TARNIS_WEB_SITE:-dist/web}
webModule="$webBuild/packaging/web"
webMissing=""           # why there is no browser column; empty when there is one
webProfileMissing=""    # why the scenes slow in the browser were not profiled
loadMissing=""          # why there are no load figures
browserSlower=1.5       # a scene this many times slower in the browser is profiled
loadRuns=5              # visits of the site timed
chromium=${CHROMIUM:-/usr/bin/chromium}

SlowInBrowser() { SlowerScenes "$browserSlower" "$tmp/browser.tsv"; }

if [ ! -f "$webModule/show_pace.js" ]; then
    webMissing="there is no web build of show_pace in $webModule (\`./run bench\` makes it: \`packaging/web/build.sh\`, then the target show_pace there)"
elif [ ! -x "$chromium" ] || ! command -v python3 >/dev/null; then
    webMissing="Chromium ($chromium) or Python 3 is not installed"
else
    echo "== the same in headless Chromium, WebGL 2 on llvmpipe"
    chromiumVersion=$("$chromium" --version 2>/dev/null | head -n1)
    emscriptenVersion=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo "(version unknown)")
    loadWebStart=$(cut -d' ' -f1-3 /proc/loadavg)
    if python3 bench/web_pace.py pace "$webModule" "$tmp/browser.tsv" --every "$every" >"$tmp/browser.out" 2>&1; then
        cat "$tmp/browser.out"
    else
        webMissing="the run in Chromium failed: $(tail -n1 "$tmp/browser.out")"
        cat "$tmp/browser.out" >&2
    fi
    loadWebEnd=$(cut -d' ' -f1-3 /proc/loadavg)
    if [ -z "$webMissing" ]; then
        command -v perf >/dev/null || webProfileMissing="perf (Debian's linux-perf) is not installed"
        for scene in $(SlowInBrowser); do
            [ -z "$webProfileMissing" ] || break
            echo "== scene $scene alone under perf, native and in Chromium"
            if ! Profile "native-web-$scene" "$build/bench/show_pace" --step "$scene" --every "$every" --out "$tmp/native-web-$scene.tsv" ||
               ! Profile "browser-$scene" python3 bench/web_pace.py pace "$webModule" "$tmp/browser-$scene.tsv" --every "$every" --step "$scene"; then
                webProfileMissing="perf could not profile scene $scene ($(tail -n1 "$tmp/profiles.log"))"
                cat "$tmp/profiles.log" >&2
            fi
        done
    fi
fi
if [ ! -f "$webSite/index.html" ]; then
    loadMissing="there is no web site in $webSite (\`./run web\` or \`packaging/web/build.sh\` makes it)"
elif [ ! -x "$chromium" ] || ! command -v python3 >/dev/null; then
    loadMissing="Chromium ($chromium) or Python 3 is not installed"
else
    echo "== the site's size and load times ($loadRuns visits)"
    if ! python3 bench/web_pace.py load "$webSite" "$tmp/load.tsv" --runs "$loadRuns" 2>"$tmp/load.err"; then
        loadMissing="the visits failed: $(tail -n1 "$tmp/load.err")"
        cat "$tmp/load.err" >&2
    fi
fi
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

# Where a browser profile's samples fell while the show played (show_pace's "played" span, on
# the page's Date.now(): whole milliseconds), in seconds of processor time, by Chromium's processes
# and threads. A process's main thread keeps the name "chromium"; the page's process is told by
# its thread "Compositor", the GPU process by llvmpipe's threads or its "VizCompositorTh". The
# page's main thread: its WebAssembly (anonymous compiled code) and Chromium's own code (V8,
# WebGL's bindings, the command buffer's client, the C library, the kernel); the GPU process's
# main thread: Chromium's and ANGLE's code, and Mesa's (its libraries and llvmpipe's compiled
# shaders); llvmpipe's raster threads; every other thread (the browser's, the threads of the page
# and the GPU process that are neither). The GPU process's main thread's time in the kernel and
# in the C library is told apart from Chromium's own. Prints "frames wall wasm page gpu gpukernel
# gpuclib mesa raster other".
WhereTimeWentInBrowser() {
    local perfData=$1 tsv=$2 from to frames
    read -r from to frames < <(awk -F'\t' '$1 == "played" { print $2, $3, $4 }' "$tsv")
    perf script -i "$perfData" -F comm,pid,tid,time,ip,dso --time "$from,$to" 2>/dev/null |
        awk -v rate="$perfRate" -v frames="$frames" -v wall="$(awk -v a="$from" -v b="$to" 'BEGIN { print b - a }')" '
        match($0, / +[0-9]+\/[0-9]+ +/) { comm = substr($0, 1, RSTART - 1); sub(/^ +/, "", comm)
          split(substr($0, RSTART, RLENGTH), id, "/"); pid = id[1] + 0; tid = id[2] + 0
          dso = $NF; gsub(/[()]/, "", dso)
          if (comm == "Compositor") pageProcess[pid] = 1
          if (comm ~ /^llvmpipe/ || comm == "VizCompositorTh") gpuProcess[pid] = 1
          code = dso ~ /perf-[0-9]+\.map|\/\/anon|\[JIT\]|unknown/ ? "anon" : dso ~ /dri\/|libgallium|libLLVM|libglapi|libGLdispatch|libEGL_mesa|libgbm/ ? "mesa" \
              : dso ~ /kernel/ ? "kernel" : dso ~ /libc\.so|libm\.so|libstdc\+\+/ ? "clib" : "other"
          key = pid SUBSEP (pid == tid ? "main" : comm ~ /^llvmpipe/ ? "raster" : "thread") SUBSEP code
          n[key]++ }
        END { for (key in n) { split(key, k, SUBSEP)
                  if (k[2] == "raster") kind = "raster"
                  else if (k[2] == "main" && (k[1] in pageProcess)) kind = k[3] == "anon" ? "wasm" : "page"
                  else if (k[2] == "main" && (k[1] in gpuProcess)) kind = k[3] == "anon" || k[3] == "mesa" ? "mesa" : k[3] == "other" ? "gpu" : "gpu" k[3]
                  else kind = "other"
                  t[kind] += n[key] }
              printf "%d %.2f", frames, wall; split("wasm page gpu gpukernel gpuclib mesa raster other", k, " ")
              for (i = 1; i <= 8; i++) printf " %.2f", t[k[i]] / rate; print "" }'
}

# The symbols of the kernel and the C library the GPU process's main thread spent most in, over
# the browser profiles given: "seconds symbol" lines, the most first.
GpuProcessSymbols() {
    local perfData tsv from to frames
    for perfData in "$@"; do
        tsv=${perfData%.perf}.tsv
        read -r from to frames < <(awk -F'\t' '$1 == "played" { print $2, $3, $4 }' "$tsv")
        perf script -i "$perfData" -F comm,pid,tid,time,ip,sym,dso --time "$from,$to" 2>/dev/null |
            awk 'match($0, / +[0-9]+\/[0-9]+ +/) { comm = substr($0, 1, RSTART - 1); sub(/^ +/, "", comm)
                  split(substr($0, RSTART, RLENGTH), id, "/"); pid = id[1] + 0; tid = id[2] + 0
                  if (comm ~ /^llvmpipe/ || comm == "VizCompositorTh") gpu[pid] = 1
                  if (pid != tid || $NF !~ /kernel|libc\.so/) next
                  sym = $0; sub(/^.*: +[0-9a-f]+ /, "", sym); sub(/ \(.*$/, "", sym); n[pid, sym]++ }
                END { for (key in n) { split(key, k, SUBSEP); if (k[1] in gpu) print k[2], n[key] } }'
    done | awk -v rate="$perfRate" '{ t[$1] += $2 } END { for (s in t) printf "%.2f %s\n", t[s] / rate, s }' | sort -rn
}

# The profiles of the scenes slow in the browser: a table of where the time went in Chromium's
# processes and threads, beside the native run's main thread and other threads, and in a sentence
# what made the difference; every figure from this run.
WriteBrowserProfiles() {
    local scene
    for scene in $(SlowInBrowser); do
        printf '%s %s %s %s\n' "$scene" "$(WhereTimeWentInBrowser "$tmp/browser-$scene.perf" "$tmp/browser-$scene.tsv")" \
            "$(WhereTimeWent "$tmp/native-web-$scene.perf" "$tmp/native-web-$scene.tsv")" \
            "$(awk -F'\t' '$1 == "played" { printf "%.2f", $3 - $2 }' "$tmp/native-web-$scene.tsv")"
    done >"$tmp/browser-profiles.txt"
    echo "Where their time goes: each of those scenes played alone (\`show_pace --step\`), natively and in"
    echo "Chromium one after the other, under \`perf record -F $perfRate\` (which follows Chromium's processes);"
    echo "the processor time of the samples while the scene played, by the process, thread and code they"
    echo "fell in, beside the wall time the scene took to play."
    echo
    echo "| scene | browser ÷ native | frames | wall, browser / native | page's main thread: WebAssembly | page's main thread: Chromium | GPU process: Chromium and ANGLE | GPU process: kernel | GPU process: C library | GPU process: Mesa | llvmpipe's raster threads | other threads | natively: main thread | natively: other threads |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    # Fields of browser-profiles.txt: the scene; in the browser (2-11) frames, wall, wasm, page,
    # gpu, gpukernel, gpuclib, mesa, raster, other; natively (12-20) frames, program, mesa, wine,
    # clib, math, kernel, other, other threads; (21) the native wall time.
    awk 'FNR == 1 { f++ } f < 3 && $1 == "scene" { split($2, s, "+"); name[s[1]] = $2; m[f, s[1]] = $4; next }
        f == 3 { nm = 0; for (i = 13; i <= 19; i++) nm += $i
            printf "| %s | %.2f | %d | %.2f / %.2f |", name[$1], m[2, $1] / m[1, $1], $2, $3, $21
            for (i = 4; i <= 11; i++) printf " %.2f |", $i
            printf " %.2f | %.2f |\n", nm, $20 }' \
        FS='\t' "$tmp/after.tsv" "$tmp/browser.tsv" FS=' ' "$tmp/browser-profiles.txt"
    echo
    echo "Seconds. The page's main thread runs the program (its WebAssembly) and Chromium's side of each GL"
    echo "call (V8, WebGL's checks, the command buffer's client); the GPU process's main thread carries the"
    echo "calls out (Chromium's command decoder, ANGLE) and does Mesa's own work; llvmpipe's raster threads"
    echo "shade the pixels. Natively the main thread does the program's and Mesa's work, and the other"
    echo "threads are llvmpipe's and the music's. \"Other threads\" in the browser are Chromium's own (its"
    echo "browser process, the page's compositor and V8's background compiles, the GPU process's I/O)."
    echo
    awk '{ wall += $3; wasm += $4; page += $5; gpu += $6 + $7 + $8; chrome += $6; kernel += $7; clib += $8; mesa += $9; raster += $10; other += $11
           for (i = 13; i <= 19; i++) native += $i; nativeOther += $20; nativeWall += $21 }
        END { printf "Over the %d scenes profiled: %.2f s of wall time in the browser against %.2f s natively.", NR, wall, nativeWall
              printf " The program and Mesa on the main threads worked %.2f s there (WebAssembly %.2f s, Mesa %.2f s)", wasm + mesa, wasm, mesa
              printf " against %.2f s natively; Chromium'"'"'s own code added %.2f s on the page'"'"'s main thread, and the GPU process'"'"'s main thread", native, page
              printf " worked %.2f s beyond Mesa'"'"'s code (Chromium'"'"'s and ANGLE'"'"'s %.2f s, the kernel %.2f s, the C library %.2f s);", gpu, chrome, kernel, clib
              printf " llvmpipe'"'"'s raster threads and Chromium'"'"'s other threads %.2f s against %.2f s natively.", raster + other, nativeOther
              busy = wasm + page + gpu + mesa + raster + other
              if (busy < cores * wall) printf " On this machine'"'"'s %d cores that is %.0f %% of the processor time the span had: the rest the frames spent waiting (on the round trips between the page and the GPU process, and on the machine'"'"'s other work).", cores, 100 * busy / (cores * wall)
              print "" }' cores="$(nproc)" \
        "$tmp/browser-profiles.txt"
    echo
    echo "Where the GPU process's main thread spent its time in the kernel and the C library, over those"
    echo "profiles (seconds, the most first; the kernel's names are this machine's, a virtual one):"
    GpuProcessSymbols "$tmp"/browser-*.perf >"$tmp/gpu-symbols-all.txt"
    head -n 6 "$tmp/gpu-symbols-all.txt" >"$tmp/gpu-symbols.txt"
    awk '{ printf "%s`%s` %.2f s", (NR > 1 ? ", " : ""), $2, $1 } END { print "." }' "$tmp/gpu-symbols.txt"
    # memset at the top: the GPU process clears memory for the calls, which the native build never does.
    if awk 'NR == 1 || NR == 2' "$tmp/gpu-symbols.txt" | grep -q memset; then
        echo
        echo "\`memset\` among the first: the GPU process spends that time clearing memory for the program's"
        echo "calls, which the native profiles do not show."
    fi
}

# The browser section: how the show was run and timed there, the scenes beyond browserSlower and
# where their time goes, and the site's size and load times.
WriteBrowserSection() {
    echo "## In a browser"
    echo
    if [ -n "$webMissing" ]; then
        echo "There is no browser column: $webMissing."
    else
        echo "The same \`show_pace\`, built for the web by Debian's emscripten $emscriptenVersion, in a page of headless"
        echo "$chromiumVersion with \`--use-angle=gl-egl\`: WebGL 2 through ANGLE on the same Mesa llvmpipe over"
        echo "EGL. The program (WebAssembly) runs on the page's main thread and draws through our fixed-function"
        echo "layer on WebGL 2; Chromium carries each GL call through its command buffer to its GPU process,"
        echo "which makes it on ANGLE and Mesa there. Run after the native ones and Wine's (load average $loadWebStart"
        echo "before it, $loadWebEnd after), by \`bench/web_pace.py\`, which reads its TSV back from the page."
        echo
        echo "How frames are timed there: as natively, every ${every}th frame drawn in full, its wall time from the"
        echo "frame's start until it is drawn, on \`performance.now()\` (which Chromium rounds to 0.1 ms on a page"
        echo "without cross-origin isolation). WebGL's \`finish()\` is only a flush in Chromium: it returns"
        echo "before the GPU process has drawn anything. So after it the program reads one pixel back"
        echo "(\`glReadPixels\`, \`bench/FinishFrame_web.cpp\`), which waits until the GPU process has carried out"
        echo "every command before it: each timed frame includes that round trip to the GPU process."
        echo
        awk -F'\t' -v r="$browserSlower" '$13 != "-" && $6 > 0 { q = $13 / $6
                if ($1 == "whole show") printf "The whole show: %.1f ms a frame at the median in the browser, %.1f natively (%.2f times).", $13, $6, q
                else if (q > r) slow = slow (slow ? ", " : "") sprintf("%s (%.2f times)", $1, q) }
            END { printf " More than %.1f times slower in the browser: %s.\n", r, slow ? slow : "no scene" }' \
            "$tmp/joined.tsv" "$tmp/show.tsv"
        echo
        if [ -n "$(SlowInBrowser)" ]; then
            if [ -n "$webProfileMissing" ]; then
                echo "Where their time goes was not profiled: $webProfileMissing."
            else
                WriteBrowserProfiles
            fi
            echo
        fi
    fi
    echo "### Loading the page"
    echo
    if [ -n "$loadMissing" ]; then
        echo "Not measured: $loadMissing."
        echo
        return 0
    fi
    echo "The site (\`$webSite\`) served from this machine by \`packaging/web/serve.py\` and opened $loadRuns times,"
    echo "each time in a fresh headless Chromium (gl-egl) with an empty profile, so nothing comes from a cache."
    echo "Opening to the card: from the navigation's start (the page's clock's zero) until \`window.tarnisCard\`"
    echo "is set (the card painted, its GO! placed). GO! to the show: from the trusted click on GO! until"
    echo "the player sets \`window.tarnisShowFrame\` to 1 (it decodes the whole MP3 first, and compiles"
    echo "its shaders). Median of the visits, lowest and highest in brackets."
    echo
    echo "| | figure | goal |"
    echo "|---|---:|---:|"
    awk -F'\t' '
        function span(what) { return sprintf("%.2f (%.2f–%.2f)", v[what, 2], v[what, 3], v[what, 4]) }
        { for (i = 2; i <= NF; i++) v[$1, i] = $i }
        END { printf "| a visit'"'"'s download: the page and the player, %d files, raw (MB) | %.2f | |\n", v["visit", 4], v["visit", 2] / 1e6
              printf "| the same, gzip-compressed (MB) | %.2f | at most 8 |\n", v["visit", 3] / 1e6
              printf "| the whole folder (both programs), raw / gzip-compressed (MB) | %.2f / %.2f | |\n", v["size", 2] / 1e6, v["size", 3] / 1e6
              printf "| opening the address to the card (s) | %s | at most 1.5 |\n", span("card")
              printf "| … to the page'"'"'s first byte (s) | %s | |\n", span("page")
              printf "| … to the end of the downloads (s) | %s | |\n", span("fetched")
              printf "| GO! to the show'"'"'s first frame (s) | %s | |\n", span("go") }' "$tmp/load.tsv"
    echo
    awk -F'\t' '{ for (i = 2; i <= NF; i++) v[$1, i] = $i }
        END { printf "At the medians: %.2f s passed before the page'"'"'s first byte (a fresh browser starting its", v["page", 2]
              printf " processes), %.2f s more until the last download ended, and %.2f s after it until the card", v["fetched", 2] - v["page", 2], v["card", 2] - v["fetched", 2]
              printf " (the WebAssembly compiled, the program started, the card'"'"'s pictures decoded and painted)."
              printf " A visit'"'"'s download is %s the 8 MB goal; the card comes %s the 1.5 s goal at this load.\n",
                  v["visit", 3] <= 8e6 ? "within" : "over", v["card", 2] <= 1.5 ? "within" : "later than" }' "$tmp/load.tsv"
    echo
    echo "| file | raw (kB) | gzip-compressed (kB) | fetched by a visit |"
    echo "|---|---:|---:|---|"
    awk -F'\t' '$1 == "file" { printf "| `%s` | %.0f | %.0f | %s |\n", $2, $3 / 1e3, $4 / 1e3, $5 ? "yes" : "no" }' "$tmp/load.tsv"
    echo
    echo "Both programs read the data from one package, \`tarnis-data.data\` (the pictures and the MP3,"
    echo "compressed already, so gzip gains little on them); a visitor loads the page, the player's two files"
    echo "and the data, the capture tool's only with \`?shots=\`. The files are fetched one after another up to"
    echo "the player's script (the page, \`page.js\`, \`tarnis.js\`), then its \`.wasm\` and the data together; after the"
    echo "downloads the program is compiled, decodes the card's pictures and paints the card."
    echo
}

# Writes the page and the chart from what has been measured so far.
WritePage() {
loadEnd=$(cut -d' ' -f1-3 /proc/loadavg)
cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
cores=$(nproc)
renderer=$(sed -n 's/^renderer\t//p' "$tmp/after.tsv")
mkdir -p "$out"

# One line per scene: name, before median/p95/cpu/dots, after median/p95/cpu/dots and frames,
# Wine median/p95, browser median/p95 ("-" without them); and the same for the whole show. (A
# file is told by its name: an empty one has no first line to count.)
Joined() {
    awk -F'\t' -v kind="$1" '{ n = FILENAME == ARGV[1] ? 1 : FILENAME == ARGV[2] ? 2 : FILENAME == ARGV[3] ? 3 : 4 }
        $1 != kind { next }
        kind == "show" { for (i = 6; i > 2; i--) $i = $(i - 1); $7 = "-"; $2 = "whole show" }
        n == 1 { before[$2] = $4 "\t" $5 "\t" $6 "\t" $7 }
        n == 2 { after[$2] = $4 "\t" $5 "\t" $6 "\t" $7 "\t" $3; order[++count] = $2 }
        n == 3 { wine[$2] = $4 "\t" $5 }
        n == 4 { browser[$2] = $4 "\t" $5 }
        END { for (i = 1; i <= count; i++) { s = order[i]
                  print s "\t" before[s] "\t" after[s] "\t" ((s in wine) ? wine[s] : "-\t-") "\t" ((s in browser) ? browser[s] : "-\t-") } }' \
        "$tmp/before.tsv" "$tmp/after.tsv" "$tmp/wine.tsv" "$tmp/browser.tsv"
}
[ -f "$tmp/wine.tsv" ] && [ -z "$wineMissing" ] || : >"$tmp/wine.tsv"
[ -f "$tmp/browser.tsv" ] && [ -z "$webMissing" ] || : >"$tmp/browser.tsv"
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
    if [ -z "$webMissing" ]; then
        echo "\"Browser\" is the same program (\"after\") built for the web, in headless Chromium drawing through"
        echo "the same llvmpipe, in the same run (see *In a browser* below)."
    else
        echo "There is no browser column: $webMissing."
    fi
    echo
    echo "## Frame time per scene"
    echo
    echo "Every ${every}th show frame drawn in full and timed with \`glFinish\` (a scene's first frame, which"
    echo "carries its Init, is left out); the frames between go through the one-pixel scissor. Median and"
    echo "95th percentile of the wall time, and the median main-thread CPU time, in ms."
    echo
    local head="| scene | frames | before median | before p95 | after median | after p95 | after main-thread CPU |"
    local rule="|---|---:|---:|---:|---:|---:|---:|"
    [ -n "$wineMissing" ] || { head+=" Wine median | Wine p95 | Wine ÷ after |"; rule+="---:|---:|---:|"; }
    [ -n "$webMissing" ] || { head+=" browser median | browser p95 | browser ÷ after |"; rule+="---:|---:|---:|"; }
    echo "$head dots sent min/median/max (after) |"
    echo "$rule---|"
    cat "$tmp/joined.tsv" "$tmp/show.tsv" | awk -F'\t' -v wine="$([ -z "$wineMissing" ] && echo 1)" \
        -v browser="$([ -z "$webMissing" ] && echo 1)" '{
        printf "| %s | %s | %.1f | %.1f | %.1f | %.1f | %.1f |", $1, $10, $2, $3, $6, $7, $8
        if (wine) printf ($11 == "-" ? " | | |" : " %.1f | %.1f | %.2f |"), $11, $12, ($6 > 0 ? $11 / $6 : 0)
        if (browser) printf ($13 == "-" ? " | | |" : " %.1f | %.1f | %.2f |"), $13, $14, ($6 > 0 ? $13 / $6 : 0)
        printf " %s |\n", ($9 == "-" ? "" : $9) }'
    echo
    echo "Plain dots send 16 257 dots every frame."
    echo
    echo "## Whole show, start-up, memory"
    echo
    # The capture tool's whole-show runs are native only; the Wine column has show_pace's figures.
    local wineCell="" wineHead="" wineRule=""
    [ -z "$wineMissing" ] && wineCell=" not measured |" wineHead=" Wine |" wineRule="---:|"
    if [ -z "$webMissing" ]; then
        wineCell+=" not measured |" wineHead+=" browser |" wineRule+="---:|"
    fi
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
        [ -z "$webMissing" ] && printf " %s |" "$(sed -n "s/^$key\t//p" "$tmp/browser.tsv")"
        echo
    done
    echo
    if [ -z "$webMissing" ]; then
        echo "In the browser the start-up is show_pace's own (the data already in its file system, the"
        echo "page loaded), a browser has no CPU-time clock (\"-\"), and its memory is the program's"
        echo "WebAssembly memory (Chromium's own processes not counted). The page's start-up as a visitor"
        echo "sees it is in *In a browser* below."
        echo
    fi
    echo "![frame time per scene](performance.png)"
    echo
    WriteFindings
    echo
    WriteWineSection
    WriteBrowserSection
    echo "## How to reproduce"
    echo
    echo "\`./run bench\` builds in release mode, runs the Google benchmarks in \`bench/\` and then"
    echo "\`bench/performance.sh build\`, which writes this page and its chart into \`build/performance/\`;"
    echo "\`./run bench --update-docs\` writes them to \`docs/\` instead. \`TARNIS_BENCH_EVERY=N\` times"
    echo "every Nth frame (default 5). The machine should be quiet: other work shows in the medians."
    echo "The Wine column needs the Windows build (\`./run windows\`, or \`packaging/windows/build.sh\`;"
    echo "\`TARNIS_WIN64_BUILD=DIR\` names another), Wine and Xvfb; the profiles need perf. The browser"
    echo "column needs the web build's \`show_pace\` (\`./run bench\` builds it in \`build-web/\` after"
    echo "\`packaging/web/build.sh\`; \`TARNIS_WEB_BUILD=DIR\` names another) and Chromium; the load figures the"
    echo "site (\`dist/web/\`, or \`TARNIS_WEB_SITE=DIR\`)."
} > "$out/PERFORMANCE.md"
if [ -f docs/PERFORMANCE-notes.md ]; then
    { echo; cat docs/PERFORMANCE-notes.md; } >> "$out/PERFORMANCE.md"
fi

local wineBars=""
[ -z "$wineMissing" ] && wineBars='"" using 11:11:12 title "Wine (after)" lc rgb "#40a060",'
[ -z "$webMissing" ] && wineBars+=' "" using 13:13:14 title "browser (after)" lc rgb "#e0a020",'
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
