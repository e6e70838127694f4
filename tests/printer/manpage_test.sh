#!/usr/bin/env bash
# The manual page liturgy(1): formats without warnings and names what the
# printer offers and prints.
#   manpage_test.sh MAN_PAGE LITURGY
set -u
page=$1
liturgy=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if command -v groff >/dev/null; then
    warnings=$(groff -k -man -ww -z -Tutf8 "$page" 2>&1)
    [[ -z $warnings ]] || fail "groff warns: $warnings"
else
    echo "groff is missing: the page is not formatted"
fi

# The source without troff's escapes of the hyphen.
text=$(sed 's/\\-/-/g' "$page")
names() { grep -q -- "$1" <<<"$text" || fail "the page does not name $1"; }

for option in $("$liturgy" --help | grep -o -- '--[a-z-]*' | sort -u); do names "$option"; done
for word in rows ics win dos text csv json; do names "$word"; done

empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
json=$("$liturgy" rows --format json --from 2024-01-07 --days 1 --dir "$empty")
for field in $(grep -o '"[a-zA-Z]*":' <<<"$json" | tr -d '":'); do names "$field"; done
header=$("$liturgy" rows --format csv --days 0 --dir "$empty" | tr -d '\r')
grep -q -- "$header" <<<"$(tr -d '\n' <<<"$text" | sed 's/,\s*/,/g')" || fail "the page does not show the CSV header $header"

[[ $failed == 0 ]] && echo "the page names every option, value and field"
exit $failed
