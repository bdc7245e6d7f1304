#!/usr/bin/env bash
# Both programs on the command line, with no display: --help and --version answer on standard
# output with exit code 0, an unknown option names itself on standard error with the usage and
# exit code 2, and none of them opens a window or touches SDL (SDL is pointed at a driver that
# would fail loudly, and no display is set).
set -euo pipefail
build="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/common.sh"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

# program | arguments | exit code | a line of standard output | a line of standard error
cases=(
    "tarnis|--help|0|usage: tarnis|"
    "tarnis|--help|0|Escape ends the show|"
    "tarnis|--help|0|SDL_AUDIODRIVER|"
    "tarnis|--help|0|Wayland has no shaped windows|"
    "tarnis|--help|0|Exit codes|"
    "tarnis|--version|0|tarnis $version|"
    "tarnis|--help|0|Space pauses|"
    "tarnis|--help|0|--scene N|"
    "tarnis|--bogus|2||tarnis: unknown option '--bogus'"
    "tarnis|--scene 16|2||tarnis: no scene '16'"
    "tarnis|--scene|2||--scene needs"
    "tarnis|--volume 101|2||bad --volume '101'"
    "tarnis|--window --fullscreen|2||not both"
    "tools/capture/tarnis-capture|--list-scenes|0|12281  14406  2:02.80|"
    "tools/capture/tarnis-capture|--from 16 --trace t|2||bad --from: '16' is no scene"
    "tools/capture/tarnis-capture|--from 09 --to 05 --trace t|2||before --from's frame 5965"
    "tools/capture/tarnis-capture|--from 09 --png p --shots 10|2||--shots asks for frame 10, but this run writes from frame 5965"
    "tarnis|--help extra|2||usage: tarnis"
    "tarnis|-v|2||tarnis: unknown option '-v'"
    "tools/capture/tarnis-capture|--help|0|usage: tarnis-capture|"
    "tools/capture/tarnis-capture|--version|0|tarnis-capture $version|"
    "tools/capture/tarnis-capture|--bogus|2||unknown option '--bogus'"
)
for c in "${cases[@]}"; do
    IFS='|' read -r program args code out err <<<"$c"
    read -ra argv <<<"$args"
    set +e
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none-such SDL_AUDIODRIVER=none-such \
        timeout 120 "$build/$program" "${argv[@]}" >"$work/out" 2>"$work/err")
    rc=$?
    set -e
    what="$(basename "$program") $args"
    [ "$rc" = "$code" ] || fail "$what: exit code $rc, not $code" "$work/err"
    [ -z "$out" ] || grep -qF -- "$out" "$work/out" || fail "$what: no '$out' on standard output" "$work/out"
    [ -z "$err" ] || grep -qF -- "$err" "$work/err" || fail "$what: no '$err' on standard error" "$work/err"
    if [ "$code" = 0 ]; then
        [ -s "$work/err" ] && fail "$what: wrote to standard error" "$work/err"
    else
        [ -s "$work/out" ] && fail "$what: wrote to standard output" "$work/out"
        # The error names the option once, at the top; the usage follows.
        [ "$(grep -c . "$work/err")" -le 4 ] || fail "$what: more than the error and the usage" "$work/err"
    fi
    # Nothing beyond the answer: no window, no data lookup, no sound.
    grep -qi "display\|data/\|Error:" "$work/err" && fail "$what: started the show" "$work/err"
done
echo "ok: ${#cases[@]} command lines"

# The repository's ./run: a mistyped mode is named, with the usage, before any package is looked
# up or installed (no package tool is on this PATH: reaching for one would end differently).
mkdir "$work/tools"
ln -s "$(command -v dirname)" "$work/tools/dirname"
set +e
env PATH="$work/tools" "$BASH" ./run bogus >"$work/out" 2>"$work/err"
rc=$?
set -e
[ "$rc" = 2 ] || fail "./run bogus: exit code $rc, not 2" "$work/err"
[ ! -s "$work/out" ] || fail "./run bogus: wrote to standard output" "$work/out"
[ "$(head -n1 "$work/err")" = "unknown mode 'bogus'" ] || fail "./run bogus does not say so first" "$work/err"
grep -q "^usage: ./run" "$work/err" || fail "./run bogus: no usage" "$work/err"
[ "$(grep -c . "$work/err")" = 2 ] || fail "./run bogus: more than the mode and the usage" "$work/err"
echo "ok: ./run names a mistyped mode before installing anything"
