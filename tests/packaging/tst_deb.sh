#!/usr/bin/env bash
# Builds the Debian package from the build tree into a scratch folder and checks its name, control fields
# and contents.
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"

if ! (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    fault "cpack failed"
    finish
fi
arch=$(dpkg --print-architecture)
deb="$scratch/out/lanvoro_${version}_$arch.deb"
expect_file "$deb"
[ -f "$deb" ] || finish

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lanvoro ] || fault "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fault "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fault "Architecture: $(field Architecture)"
field Maintainer | grep -q '<.*@.*>' || fault "Maintainer has no address: $(field Maintainer)"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 2 ] || fault "Description has no long text"
depends=$(field Depends)
# Explicit run-time pieces, and what dpkg-shlibdeps found from the program's libraries.
for pkg in fonts-ipafont-gothic fonts-noto-color-emoji libqt6webenginecore6-bin libqt6svg6 qt6-qpa-plugins \
    libqt6webenginewidgets6 libc6; do
    grep -qE "(^|, )$pkg( |,|$)" <<<"$depends" || fault "Depends lacks $pkg: $depends"
done
twice=$(tr ',' '\n' <<<"$depends" | awk '{print $1}' | sort | uniq -d | paste -sd' ')
[ -z "$twice" ] || fault "Depends names a package twice: $twice"
# What `make run` installs for running the program is what the package brings along.
for pkg in $("$here/../../scripts/install-deps" --list run); do
    grep -qE "(^|, )$pkg( |,|$)" <<<"$depends, $(field Recommends)" || fault "the package neither depends on nor recommends $pkg"
done

dpkg-deb -c "$deb" | awk '{print $NF}' >"$scratch/contents"
for path in ./usr/bin/lanvoro ./usr/libexec/lanvoro/lanvoro-desktop ./usr/share/applications/$appid.desktop \
    ./usr/share/metainfo/$appid.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/$appid.svg \
    ./usr/share/icons/hicolor/128x128/apps/$appid.png ./usr/share/lanvoro/help/index.html \
    ./usr/share/doc/lanvoro/copyright ./usr/share/doc/lanvoro/changelog.gz ./usr/share/man/man1/lanvoro.1.gz; do
    grep -qxF "$path" "$scratch/contents" || fault "the package lacks $path"
done
if grep -vE '^\./(usr(/.*)?)?$' "$scratch/contents" | grep -q .; then
    fault "the package installs outside /usr: $(grep -vE '^\./(usr(/.*)?)?$' "$scratch/contents" | head -3)"
fi
# Install paths are fixed at configure time, so only a tree configured for /usr makes a package whose
# menu entry and help pages point where the package puts them.
if [ "$bindir" = /usr/bin ]; then
    dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/applications/$appid.desktop" |
        grep -qxF "Exec=/usr/libexec/lanvoro/lanvoro-desktop" || fault "the packaged menu entry does not start /usr/libexec/lanvoro/lanvoro-desktop"
fi

# Debian's own checks, where lintian is installed (make test installs it): no error or warning, and none
# of the hardening notes, which lintian only counts as information.
if command -v lintian >/dev/null; then
    # A tree configured for another prefix makes a menu entry that points there (see above).
    suppressed=()
    [ "$bindir" = /usr/bin ] || suppressed=(--suppress-tags desktop-command-not-in-package)
    lintian --display-info --fail-on error,warning "${suppressed[@]}" "$deb" >"$scratch/lintian.log" 2>&1 ||
        fault "lintian found errors or warnings"
    if grep -q '^[A-Z]: lanvoro: hardening-' "$scratch/lintian.log"; then
        fault "lintian: the program is not fully hardened"
    fi
    grep -v 'running with root privileges' "$scratch/lintian.log" || true
else
    echo "lintian is not installed: its checks are left out"
fi

finish
