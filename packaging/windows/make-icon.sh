#!/usr/bin/env bash
# make-icon.sh OUT.ico IN.png...  — a Windows icon holding the given PNG pictures as they are
# (Windows reads PNG entries in icons since Vista), largest last.
set -euo pipefail
out=$1; shift
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# Width and height from the PNG's header (big-endian, bytes 16 to 23).
dimension() { od -An -tu1 -j"$2" -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}'; }
{
    le16 0; le16 1; le16 $#
    offset=$((6 + 16 * $#))
    for png in "$@"; do
        w=$(dimension "$png" 16) h=$(dimension "$png" 20) size=$(stat -c %s "$png")
        printf "\\x$(printf %02x $((w % 256)))\\x$(printf %02x $((h % 256)))\\x00\\x00"  # 256 is written 0
        le16 1; le16 32; le32 "$size"; le32 "$offset"
        offset=$((offset + size))
    done
    cat "$@"
} > "$out"
