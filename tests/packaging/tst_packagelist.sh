#!/usr/bin/env bash
# The Debian package list and its installer: the groups that the Makefile's goals name exist, a goal that
# only builds and runs the program installs none of the test tools, and the README lists every package.
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"
repo=$(cd "$here/../.." && pwd)
deps="$repo/scripts/install-deps"

for group in $(sed -n 's/^[a-z]*: DEPS = //p; s/^DEPS *= //p' "$repo/Makefile" | tr ' ' '\n' | sort -u); do
    "$deps" --list "$group" >/dev/null || fault "the Makefile names the package group [$group], which the list lacks"
done
status=0
"$deps" --list no-such-group >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fault "an unknown group is not refused (exit status $status)"

running=$("$deps" --list build run)
for tool in xvfb lintian libbenchmark-dev clang imagemagick; do
    if grep -qxF "$tool" <<<"$running"; then
        fault "building and running installs the test tool $tool"
    fi
done
"$deps" --list test | grep -qxF lintian || fault "the test tools lack lintian"

for pkg in $("$deps" --list); do
    [ "$(grep -cF "\`$pkg\`" "$repo/README.md")" -ge 2 ] || fault "the README does not list $pkg in both languages"
done

finish
