#!/usr/bin/env bash
# Makes the Debian package from a build, checks it with lintian, appstreamcli
# and desktop-file-validate, unpacks it into a throw-away root and starts both
# programs from there, as a user would after installing it.
#   package_test.sh BUILD-FOLDER CPACK
set -euo pipefail
build=$1
cpack=$2
work=$(mktemp -d)
trap 'if [[ -n ${program:-} ]]; then kill "$program" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not make the package"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")/\1/p' "$build/CPackConfig.cmake")
deb="$work/out/dayvell_${version}_amd64.deb"
[[ -f $deb ]] || fail "no $deb: $(ls "$work/out")"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libsodium23 libhunspell hunspell-en-us; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# lintian runs as root only with a warning, which is not a finding.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }

root="$work/root"
dpkg -x "$deb" "$root"
for file in usr/bin/dayvell usr/bin/dayvell-tool usr/share/dayvell/DAYVELL.HLP \
            usr/share/applications/io.dayvell.Dayvell.desktop usr/share/metainfo/io.dayvell.Dayvell.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/io.dayvell.Dayvell.svg \
            usr/share/icons/hicolor/48x48/apps/io.dayvell.Dayvell.png \
            usr/share/icons/hicolor/256x256/apps/io.dayvell.Dayvell.png \
            usr/share/man/man1/dayvell.1.gz usr/share/man/man1/dayvell-tool.1.gz usr/share/doc/dayvell/copyright; do
  [[ -e $root/$file ]] || fail "the package lacks /$file"
done
[[ $(readlink "$root/usr/share/dayvell/dayvell.dct") == ../hunspell/en_US.dic ]] ||
  fail "dayvell.dct does not lead to the system's dictionary"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.dayvell.Dayvell.metainfo.xml" >/dev/null ||
  fail "appstreamcli rejects the metainfo"
desktop-file-validate "$root/usr/share/applications/io.dayvell.Dayvell.desktop" | grep -v '^.*: hint:' &&
  fail "desktop-file-validate has findings"

# Every command has its place in the manual page.
manual=$(MANWIDTH=200 man -l "$root/usr/share/man/man1/dayvell-tool.1.gz" 2>&1)
for command in check export import repair backup restore search sync; do
  grep -q "^   $command\$" <<<"$manual" || fail "man dayvell-tool has no section for $command"
done
grep -q -- '--password-stdin' <<<"$manual" || fail "man dayvell-tool lacks the options"
MANWIDTH=200 man -l "$root/usr/share/man/man1/dayvell.1.gz" 2>&1 | grep -q -- '--version' ||
  fail "man dayvell lacks --version"

# The programs, started from the throw-away root by a user with an empty home.
home="$work/home"
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
session=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen)
run() { "${session[@]}" "$@"; }
diary="$home/.local/share/Dayvell"

[[ $(run "$root/usr/bin/dayvell" --version) == "Dayvell $version" ]] || fail "dayvell --version"
help=$(run "$root/usr/bin/dayvell-tool" --help)
grep -qF "Without --diary this run uses $diary" <<<"$help" || fail "dayvell-tool --help names another folder: $help"

# Started straight, not through a function, so that $! is the program itself.
"${session[@]}" "$root/usr/bin/dayvell" >"$work/dayvell.log" 2>&1 &
program=$!
for _ in $(seq 300); do
  [[ -f $diary/DAYVELL.DBF ]] && break
  kill -0 "$program" 2>/dev/null || { cat "$work/dayvell.log" >&2; fail "dayvell ended at start"; }
  sleep 0.1
done
[[ -f $diary/DAYVELL.DBF ]] || fail "dayvell made no diary in $diary"
[[ $(stat -c %a "$diary/DAYVELL.DBF") == 600 ]] || fail "the new diary is not private"
[[ $(stat -c %a "$diary") == 700 ]] || fail "the diary folder is not private"
sleep 1
kill -0 "$program" 2>/dev/null || fail "dayvell did not keep running"
kill "$program"
wait "$program" 2>/dev/null || true
program=

run "$root/usr/bin/dayvell-tool" check >"$work/check.log" 2>&1 || { cat "$work/check.log" >&2; fail "dayvell-tool check"; }
echo "package $deb: built, lintian clean, both programs start from it"
