#!/usr/bin/env bash
# Checks a built Debian package: what it holds, what it depends on, and that
# its programs run from the unpacked tree.
#
#   tests/package/check_deb.sh PACKAGE.deb
set -euo pipefail
deb=$1
fail() { echo "package: $*" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
for path in /usr/bin/liturden /usr/bin/liturdos /usr/bin/liturgy \
            /usr/share/man/man1/liturden.1 /usr/share/man/man1/liturdos.1 /usr/share/man/man1/liturgy.1 \
            /usr/share/applications/liturden.desktop /usr/share/icons/hicolor/scalable/apps/liturden.svg \
            /usr/share/liturgicky-kalendar/liturden.sva /usr/share/liturgicky-kalendar/svatky.dat \
            /usr/share/bash-completion/completions/liturgy; do
  grep -qx "$path" <<<"$contents" || fail "missing $path"
done
# Nothing but the programs in bin, and no data files beside them.
extra=$(grep '^/usr/bin/.' <<<"$contents" | grep -v -x -e /usr/bin/liturden -e /usr/bin/liturdos -e /usr/bin/liturgy || true)
[ -z "$extra" ] || fail "unexpected in /usr/bin: $extra"
grep -q '^/usr/local' <<<"$contents" && fail "files under /usr/local"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6core6 libncursesw6 libstdc++6 qt6-qpa-plugins qt6-translations-l10n; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = liturgicky-kalendar ] || fail "package name"

root=$(mktemp -d "${TMPDIR:-/tmp}/kal-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
work="$root/work"
mkdir "$work"
cd "$work"
"$root/usr/bin/liturgy" rows --from 2026-12-24 --days 2 | grep -q '^čtvrtek 24.12.2026' || fail "liturgy rows"
"$root/usr/bin/liturgy" --version | grep -q . || fail "liturgy --version"
"$root/usr/bin/liturdos" --version | grep -q . || fail "liturdos --version"
"$root/usr/bin/liturden" --version | grep -q . || fail "liturden --version"
TERM=dumb "$root/usr/bin/liturdos" nc </dev/null | grep -q 'ADV\|VAN\|MEZ\|POS\|VEL' || fail "liturdos nc"
# The terminal program creates the comments file where it runs, and nothing else.
[ "$(ls -A "$work")" = zapisy.dat ] || fail "files in the folder: $(ls -A "$work")"
echo "package: ok, $(wc -l <<<"$contents") entries; Depends: $depends"
