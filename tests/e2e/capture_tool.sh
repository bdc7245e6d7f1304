#!/usr/bin/env bash
# The capture tool's outputs and exit codes: PNG frames for the chosen shots, the trace's format,
# the closing lines naming what was written; 2 for a usage error, 3 for an output that cannot
# be written; and for every failure, a line that names the file and the reason. Bad music and
# bad pictures are named and the show goes on; temporaries a killed capture left are cleared.
set -euo pipefail
build="$1"
capture="$build/tools/capture/tarnis-capture"
# The scratch folder and fail.
source "$(dirname "$0")/lib/common.sh"

"${emulator[@]}" "$capture" --size 40x30 --frames 12 --png "$work/png" --shots 2,10-11 --trace "$work/trace.csv" --no-sound \
    2>"$work/err" || fail "capture failed: $(cat "$work/err")"
[ "$(ls "$work/png")" = "$(printf 'frame-00002.png\nframe-00010.png\nframe-00011.png')" ] ||
    fail "frames written: $(ls "$work/png" | tr '\n' ' ')"
file "$work/png/frame-00010.png" | grep -q "40 x 30" || fail "frame size: $(file "$work/png/frame-00010.png")"

head -n1 "$work/trace.csv" | grep -qx \
    'frame,step,scenes,cameraTargetX,sceneClock,sceneParamA,sceneParamB,sceneParamC,sceneRunning,spectrum' ||
    fail "trace header: $(head -n1 "$work/trace.csv")"
[ "$(wc -l <"$work/trace.csv")" = 13 ] || fail "trace has $(wc -l <"$work/trace.csv") lines for 12 frames"
# Frame 1 of scene 01: the loading screen left sceneClock at 0.2 and sceneParamA at 0.45; no sound,
# so the spectrum column is empty.
line1=$(sed -n 2p "$work/trace.csv")
[[ "$line1" == 1,1,01,0,* ]] || fail "first trace line: $line1"
[[ "$line1" == *,1, ]] || fail "first trace line should end with sceneRunning 1 and no spectrum: $line1"

# Same build, same frames: the same pixels.
"${emulator[@]}" "$capture" --size 40x30 --frames 12 --png "$work/again" --shots 10 --no-sound 2>/dev/null
cmp -s "$work/png/frame-00010.png" "$work/again/frame-00010.png" || fail "two runs drew different frames"

grep -qxE "tarnis-capture: wrote the trace $work/trace.csv: [0-9.]+ KiB, 12 frames \(0:00.12 of the show\)" "$work/err" ||
    fail "no closing line for the trace" "$work/err"
grep -qxE "tarnis-capture: wrote 3 PNG frames to $work/png: [0-9.]+ KiB" "$work/err" ||
    fail "no closing line for the frames" "$work/err"
grep -qE "^tarnis-capture: 12 frames in .*, PNG writing [0-9]+%" "$work/err" ||
    fail "the time summary leaves out the PNG writing" "$work/err"

# expect NAME CODE LINE COMMAND...: the command ends with this exit code, and standard error
# has this line (an extended regular expression for the whole line).
expect() {
    local name="$1" code="$2" line="$3" rc=0
    shift 3
    "$@" >/dev/null 2>"$work/err" || rc=$?
    [ "$rc" = "$code" ] || fail "$name: exit $rc, not $code" "$work/err"
    grep -qxE "$line" "$work/err" || fail "$name: no line like '$line'" "$work/err"
}
# The trace's file cut short at 4 KiB by the file size limit, as a full disk would.
limited() { bash -c 'trap "" XFSZ; ulimit -f 4; exec "$@"' limited "$@"; }
mkdir -p "$work/blocked/frame-00002.png"

# Mistakes and outputs that cannot be written.
expect "bad --size" 2 "tarnis-capture: bad --size '40'.*" "${emulator[@]}" "$capture" --size 40
expect "trace in a missing folder" 3 \
    "tarnis-capture: cannot write the trace file /nonexistent/dir/trace.csv: No such file or directory" \
    "${emulator[@]}" "$capture" --frames 3 --trace /nonexistent/dir/trace.csv
expect "folder without data/" 2 "tarnis-capture: $work has no data/ folder" \
    "${emulator[@]}" "$capture" --frames 3 --trace "$work/t.csv" --data "$work"
expect "shots past the frames" 2 \
    "tarnis-capture: --shots asks for frame 20, but this run ends at frame 10 \(--frames 10\)" \
    "${emulator[@]}" "$capture" --frames 10 --png "$work/p" --shots 5,20
expect "a frame that cannot be written" 3 \
    "tarnis-capture: cannot write the frame $work/blocked/frame-00002.png: Is a directory" \
    "${emulator[@]}" "$capture" --size 40x30 --frames 3 --png "$work/blocked" --shots 2 --no-sound
expect "a trace cut short" 3 "tarnis-capture: cannot write the trace file $work/cut.csv: File too large" \
    limited "${emulator[@]}" "$capture" --size 40x30 --frames 400 --trace "$work/cut.csv" --no-sound
grep -qx "tarnis-capture: the unfinished trace $work/cut.csv was removed (--keep-partial keeps it)" "$work/err" ||
    fail "the cut trace's removal is not said" "$work/err"
[ ! -e "$work/cut.csv" ] || fail "the cut trace was left behind"
expect "a trace cut short, kept" 3 "tarnis-capture: the trace written so far is kept in $work/cut.csv" \
    limited "${emulator[@]}" "$capture" --size 40x30 --frames 400 --trace "$work/cut.csv" --no-sound --keep-partial
[ -s "$work/cut.csv" ] || fail "--keep-partial did not keep the cut trace"

# Bad music: named with its reason, and the show plays silently (a flat spectrum); music cut
# short plays what it has. Each case: how the music file is made, and what is said of it.
mkdir -p "$work/show/data"
for f in "$PWD"/data/*; do ln -s "$f" "$work/show/data/"; done
music="$work/show/data/zxtune.mp3"
size=$(stat -L -c %s data/zxtune.mp3)
silent="; the show plays silently"
while IFS='|' read -r name make said; do
    rm -rf "$music"
    eval "$make"
    expect "music: $name" 0 "tarnis-capture: $said" \
        "${emulator[@]}" "$capture" --data "$work/show" --size 40x30 --frames 40 --trace "$work/music.csv"
    heard=$(awk -F, 'NR > 1 && $10 ~ /[1-9]/' "$work/music.csv" | wc -l)
    case "$said" in
    *silently) [ "$heard" = 0 ] || fail "music: $name: the spectrum moves in $heard frames" ;;
    *) [ "$heard" -gt 0 ] || fail "music: $name: nothing plays" ;;
    esac
done <<EOF_CASES
missing|:|cannot play the music $music: No such file or directory$silent
empty|: >"\$music"|cannot play the music $music: empty$silent
random bytes|head -c 200000 /dev/urandom >"\$music"|cannot play the music $music: no MPEG audio in it$silent
a directory|mkdir "\$music"|cannot play the music $music: a directory, not a file$silent
a FIFO|mkfifo "\$music"|cannot play the music $music: a FIFO, not a regular file$silent
/dev/zero|ln -s /dev/zero "\$music"|cannot play the music $music: a device, not a regular file$silent
cut to 90 %|head -c $((size * 9 / 10)) data/zxtune.mp3 >"\$music"|the music $music is shorter than it claims \([0-9:.]+ of [0-9:.]+\): it plays what is there
EOF_CASES
rm -rf "$music" && ln -s "$PWD/data/zxtune.mp3" "$music"

# A bad picture: named once, with its reason, under this program's name; the show goes on.
rm "$work/show/data/04.jpg" && : >"$work/show/data/04.jpg"
expect "an empty picture" 0 "tarnis-capture: cannot load the picture $work/show/data/04.jpg: empty" \
    "${emulator[@]}" "$capture" --data "$work/show" --size 40x30 --frames 3 --trace "$work/t.csv" --no-sound
[ "$(grep -c "cannot load the picture" "$work/err")" = 1 ] || fail "the picture is named more than once" "$work/err"

# Temporaries of a capture that was killed, beside the same video name: removed when the process
# named in them is gone; a live one's and anything else stay.
mkdir -p "$work/v"
true & dead=$!
wait "$dead"
for f in ".v.mp4.video.$dead.aB3dE9" ".v.mp4.part.$dead.x0Y1z2" ".v.mp4.music.$$.q1w2e3" ".v.mp4.notes.$dead.aB3dE9" \
         ".w.mp4.video.$dead.aB3dE9" "v.mp4.video.$dead.aB3dE9"; do
    : >"$work/v/$f"
done
expect "a video beside left temporaries" 0 \
    "tarnis-capture: wrote $work/v/v.mp4: [0-9.]+ KiB, 0:00.03 \(3 frames at 100 per second, with the music\)" \
    "${emulator[@]}" "$capture" --size 40x30 --frames 3 -o "$work/v/v.mp4"
for f in ".v.mp4.video.$dead.aB3dE9" ".v.mp4.part.$dead.x0Y1z2"; do
    [ ! -e "$work/v/$f" ] || fail "$f was left" "$work/err"
    grep -qx "tarnis-capture: removed $work/v/$f, left by an earlier capture (process $dead) that was killed" \
        "$work/err" || fail "the removal of $f is not said" "$work/err"
done
left=$(cd "$work/v" && ls -A | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = ".v.mp4.music.$$.q1w2e3 .v.mp4.notes.$dead.aB3dE9 .w.mp4.video.$dead.aB3dE9 v.mp4 v.mp4.video.$dead.aB3dE9 " ] ||
    fail "left beside the video: $left" "$work/err"
echo ok
