#!/usr/bin/env bash
# The capture tool's video: 60 frames a second from the 100 of the show with the music in step,
# codecs by container, a Ctrl+C, SIGTERM or SIGHUP that leaves a playable file, an ffmpeg that dies, is
# missing or named by --ffmpeg (exit 3 with the program and its words, nothing left behind), and
# the refusals (exit 2).
set -euo pipefail
build="$1"
capture="$(cd "$build" && pwd)/tools/capture/tarnis-capture"
repo="$PWD"
# The scratch folder and fail.
source "$(dirname "$0")/lib/common.sh"
probe() { ffprobe -v error -select_streams "$2" -show_entries "stream=$3" -of csv=p=0 "$1"; }

# 3 s of show at 60 frames a second: 180 frames, 3.00 s of music; video frame k shows show frame
# round(k * 100 / 60) + 1, which the PNG of that frame from the same run shows too.
"${emulator[@]}" "$capture" --data "$repo" --size 128x96 --frames 300 --fps 60 --crf 8 -o "$work/v60.mp4" --png "$work/png" \
    --shots 2,3,4,98,99,100,298,299,300 2>"$work/err" || fail "capture at 60 fps: $(cat "$work/err")"
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 \
    "$work/v60.mp4")
[ "$frames" = 180 ] || fail "3 s at 60 fps gave $frames video frames"
audio=$(probe "$work/v60.mp4" a:0 duration)
awk -v a="$audio" 'BEGIN{exit !(a > 2.995 && a < 3.005)}' || fail "the music lasts $audio s, not 3.00 s"
mkdir "$work/video"
ffmpeg -v error -i "$work/v60.mp4" "$work/video/%03d.png"
mae() { compare -metric MAE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true; }
for k in 1 59 179; do
    show=$(((k * 200 + 60) / 120 + 1))
    video=$(printf '%s/video/%03d.png' "$work" $((k + 1)))
    right=$(mae "$video" "$(printf '%s/png/frame-%05d.png' "$work" "$show")")
    before=$(mae "$video" "$(printf '%s/png/frame-%05d.png' "$work" $((show - 1)))")
    after=$(mae "$video" "$(printf '%s/png/frame-%05d.png' "$work" $((show + 1)))")
    echo "video frame $k vs show frame $show: $right (neighbours $before, $after)"
    awk -v r="$right" -v b="$before" -v a="$after" 'BEGIN{exit !(r < 0.08 && r < b && r < a)}' ||
        fail "video frame $k is not show frame $show ($right; neighbours $before, $after)"
done

# Codecs follow the container; a relative output lands in the caller's folder.
for c in webm:vp9:opus avi:h264:mp3 mkv:h264:aac; do
    IFS=: read -r ext vcodec acodec <<<"$c"
    (cd "$work" && "${emulator[@]}" "$capture" --data "$repo" --size 32x24 --frames 10 --quiet -o "rel.$ext" 2>"$work/err") ||
        fail ".$ext: $(cat "$work/err")"
    [ "$(probe "$work/rel.$ext" v:0 codec_name),$(probe "$work/rel.$ext" a:0 codec_name)" = "$vcodec,$acodec" ] ||
        fail ".$ext holds $(probe "$work/rel.$ext" v:0 codec_name) and $(probe "$work/rel.$ext" a:0 codec_name)"
done

# A signal stops the show; the video so far is finished, its music as long as its picture.
for sig in INT:130 TERM:143 HUP:129; do
    IFS=: read -r name code <<<"$sig"
    out="$work/sig$name"
    mkdir "$out"
    # A job of its own, as at a terminal: without job control the shell starts a background job
    # with SIGINT ignored, and a signal its caller ignored stays ignored.
    set -m
    "${emulator[@]}" "$capture" --data "$repo" --size 32x24 -o "$out/show.mp4" 2>"$work/err" &
    pid=$!
    set +m
    # Once the frames reach the encoder's file (however slowly the machine starts), a moment more.
    for _ in $(seq 600); do
        [ -z "$(find "$out" -name '.show.mp4.video.*' -size +0 2>/dev/null)" ] || break
        sleep 0.1
    done
    sleep 1
    kill -"$name" "$pid"
    set +e
    wait "$pid"
    rc=$?
    set -e
    [ "$rc" = "$code" ] || fail "SIG$name: exit $rc, $(cat "$work/err")"
    grep -q "stopped by SIG$name at show frame" "$work/err" || fail "SIG$name: $(cat "$work/err")"
    [ "$(ls -A "$out")" = show.mp4 ] || fail "SIG$name left $(ls -A "$out" | tr '\n' ' ')"
    v=$(probe "$out/show.mp4" v:0 duration)
    a=$(probe "$out/show.mp4" a:0 duration)
    echo "SIG$name: video $v s, music $a s"
    awk -v v="$v" -v a="$a" 'BEGIN{d = v - a; exit !(v > 0 && d < 0.011 && d > -0.011)}' ||
        fail "SIG$name: video of $v s but music of $a s"
done

# An ffmpeg that stops reading (as on a full disk): exit 3 with its words, no temporaries, and
# the file that was there before is untouched.
mkdir "$work/fake" "$work/out"
cat >"$work/fake/ffmpeg" <<'FAKE'
#!/bin/sh
head -c 20000 >/dev/null
echo "fake ffmpeg: No space left on device" >&2
exit 1
FAKE
chmod +x "$work/fake/ffmpeg"
echo old >"$work/out/show.mp4"
set +e
PATH="$work/fake:$PATH" "${emulator[@]}" "$capture" --data "$repo" --size 32x24 --frames 200 -o "$work/out/show.mp4" 2>"$work/err"
rc=$?
set -e
[ "$rc" = 3 ] && grep -q "fake ffmpeg: No space left on device" "$work/err" || fail "dying ffmpeg: exit $rc, $(cat "$work/err")"
[ "$(ls -A "$work/out")" = show.mp4 ] && [ "$(cat "$work/out/show.mp4")" = old ] ||
    fail "dying ffmpeg left $(ls -A "$work/out" | tr '\n' ' ')"
# An ffmpeg killed by a signal: the signal is named.
cat >"$work/fake/ffmpeg" <<'FAKE'
#!/bin/sh
head -c 20000 >/dev/null
kill -KILL $$
FAKE
set +e
PATH="$work/fake:$PATH" "${emulator[@]}" "$capture" --data "$repo" --size 32x24 --frames 200 -o "$work/out/show.mp4" 2>"$work/err"
rc=$?
set -e
[ "$rc" = 3 ] && grep -q "; ffmpeg was killed by SIGKILL (Killed)" "$work/err" || fail "killed ffmpeg: exit $rc, $(cat "$work/err")"
[ "$(ls -A "$work/out")" = show.mp4 ] || fail "killed ffmpeg left $(ls -A "$work/out" | tr '\n' ' ')"

# A really full disk, where a small file system can be mounted here.
mkdir "$work/full"
if mount -t tmpfs -o size=200k tmpfs "$work/full" 2>/dev/null; then
    set +e
    "${emulator[@]}" "$capture" --data "$repo" --size 64x48 --frames 600 -o "$work/full/show.mp4" 2>"$work/err"
    rc=$?
    set -e
    left=$(ls -A "$work/full")
    umount "$work/full"
    [ "$rc" = 3 ] && grep -q "No space left" "$work/err" || fail "full disk: exit $rc, $(cat "$work/err")"
    [ -z "$left" ] || fail "full disk left $left"
fi

# The encoder program: none on the PATH, or --ffmpeg naming one by path (relative ones from the
# caller's folder; used with none on the PATH) or by name on the PATH. One that cannot be started
# is named with the reason: exit 3 before the show, nothing left behind.
mkdir "$work/ff" "$work/ffout"
ln -s "$(command -v ffmpeg)" "$work/ff/ffmpeg"
ln -s "$(command -v ffmpeg)" "$work/ff/encoder"
echo "not a program" >"$work/ff/notes.txt"
echo "not a program either" >"$work/ff/script"
chmod +x "$work/ff/script"
while IFS='|' read -r path ffmpeg want; do
    args=()
    [ -n "$ffmpeg" ] && args=(--ffmpeg "$ffmpeg")
    rm -rf "$work/ffout"/* "$work/ffout"/.[!.]*
    set +e
    (cd "$work" && PATH="$path" "${emulator[@]}" "$capture" --data "$repo" --size 32x24 --frames 5 --quiet "${args[@]}" \
        -o "$work/ffout/show.mp4" 2>"$work/err")
    rc=$?
    set -e
    case="--ffmpeg '$ffmpeg' with PATH=$path"
    if [ "$want" = ok ]; then
        [ "$rc" = 0 ] || fail "$case: exit $rc, $(cat "$work/err")"
        [ "$(probe "$work/ffout/show.mp4" v:0 codec_name)" = h264 ] || fail "$case made no H.264 video"
    else
        [ "$rc" = 3 ] && grep -qF "$want" "$work/err" || fail "$case: exit $rc, $(cat "$work/err"), not '$want'"
        [ -z "$(ls -A "$work/ffout")" ] || fail "$case left $(ls -A "$work/ffout" | tr '\n' ' ')"
        echo "$case: $(cat "$work/err")"
    fi
done <<CASES
/nonexistent||cannot start ffmpeg: there is no ffmpeg on the PATH; install ffmpeg, or give the program with --ffmpeg PATH
/nonexistent|$(command -v ffmpeg)|ok
/nonexistent|ff/ffmpeg|ok
$work/ff|encoder|ok
$work/ff|nowhere|cannot start ffmpeg: there is no nowhere on the PATH
/nonexistent|$work/ff/missing/ffmpeg|cannot start ffmpeg ($work/ff/missing/ffmpeg): there is no such file
/nonexistent|ff/notes.txt|cannot start ffmpeg ($work/ff/notes.txt): it is not executable
/nonexistent|$work/ff|cannot start ffmpeg ($work/ff): it is a folder
/nonexistent|$work/ff/script|cannot start ffmpeg ($work/ff/script): it is not a program this system can run
CASES
set +e
# A copy outside the build tree (which would find the repository's data) and no install on this
# machine: nowhere holds data/.
if [ ! -d /usr/local/share/tarnis/data ]; then
    mkdir -p "$work/bin" && cp "$capture" "$work/bin/"
    (cd "$work" && "${emulator[@]}" "$work/bin/tarnis-capture" --trace t.csv --frames 5) 2>"$work/err"
    rc=$?
    [ "$rc" = 2 ] && grep -q "no data/ folder .*$work" "$work/err" || fail "no data/: exit $rc, $(cat "$work/err")"
fi
"${emulator[@]}" "$capture" --data "$repo" --frames 5 2>"$work/err"
rc=$?
[ "$rc" = 2 ] && grep -q "^usage:" "$work/err" || fail "no output: exit $rc, $(cat "$work/err")"
"${emulator[@]}" "$capture" --data "$repo" --frames 5 -o "$work/show.gif" 2>"$work/err"
rc=$?
[ "$rc" = 2 ] && grep -q "show.gif" "$work/err" || fail "unknown container: exit $rc, $(cat "$work/err")"
set -e
"${emulator[@]}" "$capture" --version | grep -qx "tarnis-capture [0-9][0-9.]*" || fail "--version: $("${emulator[@]}" "$capture" --version)"
echo ok
