#!/usr/bin/env bash
# Checks a built Debian package: what it holds, what it depends on, what
# lintian says of it, how it was hardened, and that its programs, run from
# the unpacked tree by a new user, share one folder for the user's files.
#
#   tests/package/check_deb.sh PACKAGE.deb
set -euo pipefail
deb=$1
fail() { echo "package: $*" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
for path in /usr/bin/liturden /usr/bin/liturdos /usr/bin/liturgy \
            /usr/share/man/man1/liturden.1.gz /usr/share/man/man1/liturdos.1.gz /usr/share/man/man1/liturgy.1.gz \
            /usr/share/doc/liturgicky-kalendar/copyright /usr/share/doc/liturgicky-kalendar/changelog.gz \
            /usr/share/applications/liturden.desktop /usr/share/icons/hicolor/scalable/apps/liturden.svg \
            /usr/share/liturgicky-kalendar/liturden.sva /usr/share/liturgicky-kalendar/svatky.dat \
            /usr/share/bash-completion/completions/liturgy /usr/libexec/liturgicky-kalendar/liturgy-sync \
            /usr/lib/systemd/user/liturgy-sync.service /usr/lib/systemd/user/liturgy-sync.timer; do
  grep -qx "$path" <<<"$contents" || fail "missing $path"
done
# Nothing but the programs in bin, and no data files beside them.
extra=$(grep '^/usr/bin/.' <<<"$contents" | grep -v -x -e /usr/bin/liturden -e /usr/bin/liturdos -e /usr/bin/liturgy || true)
[ -z "$extra" ] || fail "unexpected in /usr/bin: $extra"
grep -q '^/usr/local' <<<"$contents" && fail "files under /usr/local"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6core6 libncursesw6 libstdc++6 qt6-qpa-plugins qt6-translations-l10n \
           libcurl4 libxml2 libical3 libsecret-1-0; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = liturgicky-kalendar ] || fail "package name"
# The export's opener; the file is written without it.
grep -q 'xdg-utils' <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks xdg-utils"

# No lintian error, and none of its hardening tags at any level.
command -v lintian >/dev/null || fail "lintian is not installed"
lint=$(lintian --display-info --fail-on error "$deb" 2>&1) || fail "lintian: $lint"
lint=$(grep -v 'running with root privileges' <<<"$lint" || true)
[ -z "$lint" ] || echo "$lint" | sed 's/^/package: lintian: /'
grep -q 'hardening-' <<<"$lint" && fail "lintian: $(grep 'hardening-' <<<"$lint")"

root=$(mktemp -d "${TMPDIR:-/tmp}/kal-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for program in bin/liturden bin/liturdos bin/liturgy libexec/liturgicky-kalendar/liturgy-sync; do
  elf=$(readelf -hlWd "$root/usr/$program")
  grep -q 'Type: *DYN' <<<"$elf" || fail "$program is not position-independent"
  grep -q 'GNU_RELRO' <<<"$elf" || fail "$program has no relro"
  grep -q 'BIND_NOW' <<<"$elf" || fail "$program is not bound now"
done
"$root/usr/bin/liturgy" --version | grep -q . || fail "liturgy --version"
"$root/usr/bin/liturdos" --version | grep -q . || fail "liturdos --version"
"$root/usr/bin/liturden" --version | grep -q . || fail "liturden --version"

# A new user: a home folder of their own, started in a folder without
# comments (any folder, as a login script runs), with nothing else set.
today=$(( $(date -u +%s) / 86400 + 40587 ))  # the calendar's day number
new_user() {  # home folder
  home=$1
  mine=$home/.local/share/liturgicky-kalendar
  work=$root/work-$(basename "$home")
  mkdir -p "$home" "$work"
  session=(PATH=/usr/bin:/bin HOME="$home" TZ=UTC LANG=C.UTF-8 TERM=dumb)
}
# Run in $work with nothing of this environment but what a session has.
as_user() { env -i -C "$work" "${session[@]}" "$@"; }
nothing_in_work() { [ -z "$(ls -A "$work")" ] || fail "$1 wrote into the current folder: $(ls -A "$work")"; }
same_samples() {
  for f in liturden.sva svatky.dat; do
    cmp -s "$mine/$f" "$root/usr/share/liturgicky-kalendar/$f" || fail "$1: sample $f not in $mine"
  done
}

# The printer only reads: the calendar, and nothing made anywhere.
new_user "$root/anna"
as_user "$root/usr/bin/liturgy" rows --from 2026-12-24 --days 2 | grep -q '^čtvrtek 24.12.2026' || fail "liturgy rows"
[ -z "$(ls -A "$home")" ] || fail "liturgy made $(ls -A "$home")"
nothing_in_work liturgy

# The window, first to start, makes the folder with the samples and its comments file.
run=$root/run-anna
mkdir -m 700 "$run"
env -i -C "$work" "${session[@]}" XDG_RUNTIME_DIR="$run" QT_QPA_PLATFORM=offscreen "$root/usr/bin/liturden" >/dev/null 2>&1 &
window=$!  # the program itself: env execs it
trap 'kill "$window" 2>/dev/null || true; rm -rf "$root"' EXIT
for _ in $(seq 100); do [ -e "$mine/zapisy.dat" ] && break; sleep 0.1; done
kill "$window" 2>/dev/null; wait "$window" 2>/dev/null || true
[ -e "$mine/zapisy.dat" ] || fail "liturden made no $mine/zapisy.dat"
same_samples liturden
[ "$(stat -c %a "$mine")" = 700 ] || fail "$mine is not private"
nothing_in_work liturden
# A comment in that file is the terminal program's and the printer's.
printf '%9d\r\n%9d\r\n%s\r\n' 1 "$today" 'z balicku' >"$mine/zapisy.dat"
as_user "$root/usr/bin/liturdos" nc </dev/null | grep -q 'z balicku' || fail "liturdos nc does not show the comment"
as_user "$root/usr/bin/liturgy" rows | grep -q 'z balicku' || fail "liturgy does not show the comment"
nothing_in_work "liturdos and liturgy"

# The terminal program first, from a login script: the same folder, and the
# home folder itself stays clean.
new_user "$root/bert"
as_user "$root/usr/bin/liturdos" nc </dev/null | grep -q 'ADV\|VAN\|MEZ\|POS\|VEL' || fail "liturdos nc"
[ "$(ls -A "$home")" = .local ] || fail "liturdos nc made $(ls -A "$home") in the home folder"
[ -e "$mine/zapisy.dat" ] || fail "liturdos made no $mine/zapisy.dat"
same_samples liturdos
nothing_in_work liturdos

# A folder that holds comments is still where the terminal program and the printer work.
printf '%9d\r\n%9d\r\n%s\r\n' 1 "$today" 'tady' >"$work/zapisy.dat"
as_user "$root/usr/bin/liturdos" nc </dev/null | grep -q 'tady' || fail "liturdos nc ignores the current folder's comments"
as_user "$root/usr/bin/liturgy" rows | grep -q 'tady' || fail "liturgy ignores the current folder's comments"
[ "$(ls -A "$work")" = zapisy.dat ] || fail "files in the folder: $(ls -A "$work")"
echo "package: ok, $(wc -l <<<"$contents") entries; Depends: $depends"
