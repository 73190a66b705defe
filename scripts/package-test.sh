#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's machine would see it: its dependencies and
# files, lintian's verdict, the desktop entry, and the unpacked kestrova-cli run from a temporary root
# (its version, a demo market and a search, a first start without any `driver`, and a fetch handed
# over to the fetch program, which alone loads the HTTP and TLS libraries).
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(Kestrova VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
deb=build/package/kestrova_${version}_amd64.deb

cmake --preset package >/dev/null
cmake --build --preset package
rm -f "$deb"
cpack --preset package >/dev/null
[ -f "$deb" ] || { echo "package: $deb was not built" >&2; exit 1; }

fail() { echo "package: $*" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "package: Depends: $depends"
for dependency in libc6 libqt6widgets6 libqt6printsupport6 fonts-ipafont-gothic qt6-translations-l10n; do
  grep -q "\b$dependency\b" <<<"$depends" || fail "no dependency on $dependency"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in ./usr/bin/kestrova ./usr/bin/kestrova-cli ./usr/libexec/kestrova/kestrova-fetch \
            ./usr/share/applications/kestrova.desktop \
            ./usr/share/icons/hicolor/scalable/apps/kestrova.svg ./usr/share/man/man1/kestrova-cli.1.gz \
            ./usr/share/man/man1/kestrova.1.gz ./usr/share/doc/kestrova/README.md \
            ./usr/share/doc/kestrova/copyright ./usr/share/doc/kestrova/changelog.gz \
            ./usr/lib/systemd/user/kestrova-fetch.service ./usr/lib/systemd/user/kestrova-fetch.timer; do
  grep -qx "$file" <<<"$contents" || fail "$file is missing"
done

lintian_log=build/package/lintian.log
lintian --fail-on error "$deb" >"$lintian_log" 2>&1 || { cat "$lintian_log"; fail "lintian reports an error"; }
echo "package: lintian: $(grep -c '' "$lintian_log") lines, no error"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/install"
desktop-file-validate "$root/install/usr/share/applications/kestrova.desktop"
for program in bin/kestrova bin/kestrova-cli libexec/kestrova/kestrova-fetch; do
  ! ldd "$root/install/usr/$program" | grep 'not found' || fail "$program misses a library"
done
! ldd "$root/install/usr/bin/kestrova-cli" | grep -E 'libcurl|libssl|libsimdjson' || fail "kestrova-cli loads the fetch client"
units=$root/install/usr/lib/systemd/user
scripts/verify-units.sh "$units/kestrova-fetch.service" "$units/kestrova-fetch.timer" "$root/install/usr/bin/kestrova-cli"
for page in kestrova kestrova-cli; do gzip -t "$root/install/usr/share/man/man1/$page.1.gz"; done

cli=$root/install/usr/bin/kestrova-cli
mkdir "$root/work" "$root/home"
cd "$root/work"
"$cli" demo-data market --stocks 300 --last-date 20051230 >/dev/null
"$cli" screen --slot 260 --data-dir market | grep -q '^検索日：' || fail "screen printed no result list"

# Started where no driver lies: the demo market goes into the per-user folder, and stays there.
env -u XDG_DATA_HOME HOME="$root/home" "$cli" breadth >/dev/null 2>"$root/first.err"
folder=$root/home/.local/share/kestrova
grep -q "$folder/demo-data/" "$root/first.err" || fail "the first start did not say where the demo market goes"
[ "$(cat "$folder/driver")" = "\"$folder/demo-data/\""$'\r' ] || fail "no driver in $folder"
env -u XDG_DATA_HOME HOME="$root/home" "$cli" breadth >/dev/null 2>"$root/second.err"
[ ! -s "$root/second.err" ] || fail "the second start wrote the demo market again"
[ "$("$cli" --version)" = "kestrova-cli $version" ] || fail "kestrova-cli --version does not print kestrova-cli $version"
# The plan is checked by the fetch program: its message shows that kestrova-cli found and started it.
set +e
"$cli" fetch market --plan gold 2>"$root/fetch.err"
code=$?
set -e
[ "$code" = 2 ] && grep -q -- '--plan は' "$root/fetch.err" || fail "kestrova-cli fetch did not reach the fetch program ($code: $(cat "$root/fetch.err"))"
echo "package: $deb passes"
