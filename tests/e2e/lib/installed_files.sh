# shellcheck shell=bash
# The files an install puts under its prefix (/usr for the package), one a line; sourced by the
# install and package tests.
installed_files() {
    local p=/usr
    printf '%s\n' "$p/bin/tarnis" "$p/bin/tarnis-capture" \
        "$p/share/applications/tarnis.desktop" \
        "$p/share/metainfo/io.github.tarnis.Tarnis.metainfo.xml" \
        "$p/share/icons/hicolor/32x32/apps/tarnis.png" "$p/share/icons/hicolor/48x48/apps/tarnis.png" \
        "$p/share/icons/hicolor/128x128/apps/tarnis.png" "$p/share/icons/hicolor/256x256/apps/tarnis.png" \
        "$p/share/icons/hicolor/scalable/apps/tarnis.svg" \
        "$p/share/man/man6/tarnis.6.gz" "$p/share/man/man1/tarnis-capture.1.gz" \
        "$p/share/doc/tarnis/copyright" "$p/share/doc/tarnis/changelog.gz" "$p/share/doc/tarnis/LICENSE" \
        "$p/share/tarnis/data/zxtune.mp3"
    local n
    for n in $(seq -w 1 27); do echo "$p/share/tarnis/data/$n.jpg"; done
    for n in background email go icon32 icon48; do echo "$p/share/tarnis/data/launcher/$n.png"; done
}
