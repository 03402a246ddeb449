# Shared by the packaging tests: arguments, a scratch folder, and checks that report every fault before failing.
# shellcheck shell=bash
set -euo pipefail

# shellcheck disable=SC2034 # used by the scripts that source this file
build=$1 cmake=$2 bindir=$3 datadir=$4 libexecdir=$5 appid=$6 version=$7 mandir=$8
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
faults=0

fault() {
    echo "FAULT: $*"
    faults=$((faults + 1))
}

expect_file() {
    [ -f "$1" ] || fault "missing file ${1#"$scratch"}"
}

expect_executable() {
    if [ ! -f "$1" ] || [ ! -x "$1" ]; then
        fault "missing or not executable: ${1#"$scratch"}"
    fi
}

finish() {
    if [ "$faults" -ne 0 ]; then
        echo "$faults fault(s)"
        exit 1
    fi
    echo "all checks passed"
}
