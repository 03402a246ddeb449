#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks the layout, the menu entry, the icons, the AppStream
# metadata and the launcher that gives the program its working folder.
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"

root="$scratch/root"
if ! DESTDIR="$root" "$cmake" --install "$build" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    fault "cmake --install failed"
    finish
fi

program="$root$bindir/lanvoro"
launcher="$root$libexecdir/lanvoro/lanvoro-desktop"
desktop="$root$datadir/applications/$appid.desktop"
metainfo="$root$datadir/metainfo/$appid.metainfo.xml"

# The program: an executable that does not point back into the build tree.
expect_executable "$program"
if [ -f "$program" ]; then
    file -b "$program" | grep -q '^ELF' || fault "bin/lanvoro is not an ELF executable"
    if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
        fault "bin/lanvoro keeps the build tree in its run path"
    fi
fi
for page in index.html doc002.html doc003.html; do
    expect_file "$root$datadir/lanvoro/help/$page"
done
expect_file "$root$datadir/doc/lanvoro/copyright"
manpage="$root$mandir/man1/lanvoro.1.gz"
expect_file "$manpage"
if [ -f "$manpage" ]; then
    gzip -dc "$manpage" | grep -q '^\.TH LANVORO 1 ' || fault "lanvoro.1.gz is not the manual page"
    gzip -dc "$manpage" | grep -qF "$datadir/lanvoro/help/" || fault "the manual page does not name the installed help pages"
    # The options that the program's --help names (it answers without a display) are the manual's.
    if [ -x "$program" ]; then
        options=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help | grep -oE '(^|[ ,])--?[a-z]+' | tr -d ' ,' | sort -u)
        [ -n "$options" ] || fault "lanvoro --help names no option"
        for option in $options; do
            gzip -dc "$manpage" | sed -n '/^\.SH OPTIONS/,/^\.SH [^O]/p' | sed 's/\\-/-/g' | grep -qw -- "$option" ||
                fault "the manual page's OPTIONS do not describe $option"
        done
    fi
fi
changelog="$root$datadir/doc/lanvoro/changelog.gz"
expect_file "$changelog"
if [ -f "$changelog" ]; then
    gzip -dc "$changelog" | head -1 | grep -qF "lanvoro ($version) " || fault "the changelog's newest entry is not $version"
fi

# Menu entry.
expect_file "$desktop"
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" >"$scratch/desktop.log" 2>&1 || fault "desktop-file-validate: $(cat "$scratch/desktop.log")"
    key() { sed -n "s/^$1=//p" "$desktop"; }
    [ "$(key Exec)" = "$libexecdir/lanvoro/lanvoro-desktop" ] || fault "Exec= '$(key Exec)' is not the launcher"
    [ "$(key TryExec)" = "$bindir/lanvoro" ] || fault "TryExec= '$(key TryExec)' is not the program"
    [ "$(key Terminal)" = false ] || fault "Terminal= is not false"
    key 'Name\[ja\]' | grep -q . || fault "no Name[ja]"
    key 'Comment\[ja\]' | LC_ALL=C.UTF-8 grep -qP '[\x{3040}-\x{30ff}\x{4e00}-\x{9fff}]' || fault "Comment[ja] is not Japanese"
    icon=$(key Icon)
fi

# Icons: the SVG and the PNGs rendered from it, each at its own size.
expect_file "$root$datadir/icons/hicolor/scalable/apps/${icon:-?}.svg"
for size in 48 128 256; do
    png="$root$datadir/icons/hicolor/${size}x${size}/apps/${icon:-?}.png"
    expect_file "$png"
    if [ -f "$png" ]; then
        file -b "$png" | grep -q "^PNG image data, $size x $size," || fault "$(basename "$png") at $size px: $(file -b "$png")"
    fi
done

# AppStream metadata, tied to the menu entry.
expect_file "$metainfo"
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net --pedantic "$metainfo" >"$scratch/appstream.log" 2>&1 ||
        fault "appstreamcli validate: $(cat "$scratch/appstream.log")"
    grep -qF "<launchable type=\"desktop-id\">$appid.desktop</launchable>" "$metainfo" ||
        fault "metainfo does not launch $appid.desktop"
    grep -qF "<release version=\"$version\"" "$metainfo" || fault "metainfo has no release $version"
fi

# The launcher: run against a stand-in program that reports where and with what it was started.
expect_executable "$launcher"
if [ -f "$launcher" ]; then
    grep -qF "exec \"$bindir/lanvoro\"" "$launcher" || fault "the launcher does not start $bindir/lanvoro"
    stub="$scratch/stub program"
    # shellcheck disable=SC2016 # the stand-in expands these itself
    printf '#!/bin/sh\n{ pwd; printf "%%s\\n" "$@"; } >"$REPORT"\n' >"$stub"
    chmod +x "$stub"
    sed "s|$bindir/lanvoro|$stub|g" "$launcher" >"$scratch/launcher"
    home="$scratch/home with space"
    mkdir -p "$home"
    for run in first again; do
        (cd "$scratch" && HOME="$home" REPORT="$scratch/report" sh "$scratch/launcher" "two words" x) ||
            fault "the launcher failed on its $run start"
        printf '%s\n' "$home/Lanvoro" "two words" x | cmp -s - "$scratch/report" ||
            fault "launcher, $run start: expected $home/Lanvoro and the arguments, got: $(cat "$scratch/report")"
        rm -f "$scratch/report"
    done
fi

# What a user's run writes lives in the user's folder, never in the installed tree.
if find "$root" -name LanvoroSettings.txt -o -name 'log*.txt' | grep -q .; then
    fault "the installed tree holds a settings or log file"
fi

finish
