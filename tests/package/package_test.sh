#!/usr/bin/env bash
# The installable package, as a user gets it:
#  1. scripts/package.sh builds it from this build;
#  2. lintian finds no error and no warning (what it may say is overridden, with the reason, in
#     packaging/debian/korlist.lintian-overrides), desktop-file-validate passes the desktop
#     entries and appstreamcli the metainfo;
#  3. it is unpacked into a temporary root, and korlist, catalogsync and beamsizer are started from
#     there on the offscreen platform as a user who may not write to it (nobody when this runs as
#     root, otherwise the caller with the root made read-only), each with a fresh home: the first
#     start copies the price list into the user's data folder and says so once, the launcher
#     shows, a later start opens the copy without a word; installed_program_check saves an order
#     and its PDF as that user; the program run from a read-only folder of its own (as from a
#     build) says that the program folder cannot be written; nothing is written under the root.
# usage: package_test.sh SOURCE_DIR BUILD_DIR INSTALLED_PROGRAM_CHECK
set -euo pipefail
src=$1
build=$2
check=$3

tmp=$(mktemp -d /tmp/korlist-package-test.XXXXXX)
chmod 755 "$tmp"
cleanup() {
  chmod -R u+w "$tmp" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

echo "== building the package"
deb=$(bash "$src/scripts/package.sh" "$build" "$tmp/out" | tail -n 1)
[[ -f "$deb" ]] || fail "no package made"
[[ "$(basename "$deb")" =~ ^korlist_[0-9.]+-[0-9]+_[a-z0-9]+\.deb$ ]] || fail "package name $(basename "$deb")"
dpkg-deb --info "$deb"

echo "== a build whose programs report another version is refused"
stale=$tmp/stale
mkdir -p "$stale/bin"
for program in korlist catalogsync beamsizer; do
  printf '#!/bin/sh\necho "%s 0.9.0"\n' "$program" >"$stale/bin/$program"
  chmod 755 "$stale/bin/$program"
done
if refusal=$(bash "$src/scripts/package.sh" "$stale" "$tmp/stale-out" 2>&1); then
  fail "a build of version 0.9.0 was packed"
fi
echo "$refusal"
grep -qF 'reports "korlist 0.9.0"' <<<"$refusal" || fail "the refusal did not name the build's version"
[[ ! -e "$tmp/stale-out" ]] || [[ -z "$(ls -A "$tmp/stale-out")" ]] || fail "a package was left from the refused build"

echo "== lintian"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian"

echo "== unpacking"
pkgroot=$tmp/root
dpkg-deb -x "$deb" "$pkgroot"
for f in usr/bin/korlist usr/bin/catalogsync usr/bin/beamsizer usr/share/korlist/KorList.db \
  usr/share/korlist/KorProducts.db usr/share/korlist/ProductGuide.pdf usr/share/korlist/pictures/logo.png \
  usr/share/applications/com.korvo.korlist.desktop usr/share/metainfo/com.korvo.korlist.metainfo.xml \
  usr/share/icons/hicolor/48x48/apps/korlist.png usr/share/man/man1/korlist.1.gz \
  usr/share/man/man1/catalogsync.1.gz usr/share/man/man1/beamsizer.1.gz usr/share/doc/korlist/copyright; do
  [[ -f "$pkgroot/$f" ]] || fail "the package lacks /$f"
done
[[ ! -e "$pkgroot/usr/bin/korpwcode" ]] || fail "the manufacturer's korpwcode is in the customer's package"
grep -q "LICENSE" "$pkgroot/usr/share/doc/korlist/copyright" || fail "the copyright file does not name LICENSE"
[[ -f "$src/LICENSE" ]] || fail "no LICENSE at the top of the tree"

echo "== desktop entries and metainfo"
desktop-file-validate "$pkgroot"/usr/share/applications/*.desktop || fail "desktop-file-validate"
for program in korlist catalogsync beamsizer; do
  # The window a program opens belongs to its entry (the window class is the program's name).
  grep -qx "StartupWMClass=$program" "$pkgroot/usr/share/applications/com.korvo.$program.desktop" ||
    fail "the desktop entry of $program does not name its window class"
done
dpkg-deb --field "$deb" Recommends | grep -q "pdf-viewer" || fail "the package does not recommend a PDF viewer"
appstreamcli validate --no-net "$pkgroot/usr/share/metainfo/com.korvo.korlist.metainfo.xml" || fail "appstreamcli"

echo "== starting the programs as a user"
# Who runs them: nobody, when this runs as root; otherwise the caller, with the root read-only.
if [[ $(id -u) -eq 0 ]]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  owner=65534:65534
else
  as_user=()
  owner=
  chmod -R a-w "$pkgroot"
fi
# The flat folder stands for a build the user may not write to: the program with its files beside it.
flat=$tmp/flat
mkdir "$flat"
cp -a "$pkgroot/usr/bin/korlist" "$pkgroot/usr/share/korlist/." "$flat/"
[[ -n "$owner" ]] || chmod -R a-w "$flat"
mkdir "$tmp/helper"
cp "$check" "$tmp/helper/"
chmod -R a+rX "$tmp/helper"

snapshot() { (cd "$1" && find . -printf '%p %s %m %T@\n' | sort); }
snapshot "$pkgroot" >"$tmp/root-before"
snapshot "$flat" >"$tmp/flat-before"

# run HOME_NAME PROGRAM [VAR=VALUE...]: runs PROGRAM as the user with a home of its own.
run() {
  local home=$tmp/home-$1 program=$2
  shift 2
  if [[ ! -d "$home" ]]; then
    mkdir -p "$home/run"
    chmod 700 "$home/run"
    [[ -z "$owner" ]] || chown -R "$owner" "$home"
  fi
  local env_vars=(PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen
    LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC "$@")
  [[ -z "${KORLIST_DB_PASSWORD:-}" ]] || env_vars+=(KORLIST_DB_PASSWORD="$KORLIST_DB_PASSWORD")
  (cd "$home" && "${as_user[@]}" env -i "${env_vars[@]}" "$program")
}

own=$tmp/home-user/.local/share/Korvo/korlist
first=$(run user "$pkgroot/usr/bin/korlist" KORLIST_TEST_MODE=1 KORLIST_QUIT_WHEN_SHOWN=1) || fail "korlist ended with an error"
echo "$first"
grep -q "^launcher shown: " <<<"$first" || fail "korlist did not show its launcher on the first start"
grep -qF "Your price list is kept in:" <<<"$first" || fail "the first start did not say where the price list is kept"
grep -qF "\"$own/KorList.db\"" <<<"$first" || fail "the first start named another place than $own/KorList.db"
[[ -f "$own/KorList.db" ]] || fail "no copy of the price list in $own"
[[ "$(head -n 1 "$own/db_location.txt")" == "$own/KorList.db"$'\r' ]] || fail "the location file does not name the copy"

again=$(run user "$pkgroot/usr/bin/korlist" KORLIST_TEST_MODE=1 KORLIST_QUIT_WHEN_SHOWN=1) || fail "korlist ended with an error"
echo "$again"
grep -q "^launcher shown: " <<<"$again" || fail "korlist did not show its launcher on a later start"
! grep -q "^message: " <<<"$again" || fail "a later start said something"

[[ "$(stat -c %a "$own")" == 700 ]] || fail "the user's data folder $own is not 0700"
for f in KorList.db KorList.db.lock db_location.txt; do
  [[ "$(stat -c %a "$own/$f")" == 600 ]] || fail "$own/$f is not 0600"
done

package_version=$(dpkg-deb --field "$deb" Version)
for program in korlist catalogsync beamsizer; do
  answer=$("$pkgroot/usr/bin/$program" --version) || fail "$program --version ended with an error"
  [[ "$answer" == "$program ${package_version%-*}" ]] || fail "$program --version said \"$answer\""
  "$pkgroot/usr/bin/$program" --help | grep -q "^Usage: $program " || fail "$program --help gave no usage"
done

for program in catalogsync beamsizer; do
  shown=$(run user "$pkgroot/usr/bin/$program" KORLIST_QUIT_WHEN_SHOWN=1) || fail "$program ended with an error"
  echo "$shown"
  grep -q "^window shown: " <<<"$shown" || fail "$program did not show its window"
done

echo "== an order and its PDF, saved as the user (installed_program_check)"
run check "$tmp/helper/$(basename "$check")" KOR_PACKAGE_ROOT="$pkgroot" || fail "installed_program_check"

echo "== the program in a folder of its own that the user may not write to"
flatrun=$(run flat "$flat/korlist" KORLIST_TEST_MODE=1 KORLIST_QUIT_WHEN_SHOWN=1) || fail "korlist ended with an error"
echo "$flatrun"
grep -q "^launcher shown: " <<<"$flatrun" || fail "korlist did not show its launcher"
grep -qF "The program folder cannot be written" <<<"$flatrun" || fail "the message did not say that the program folder cannot be written"
[[ -f "$tmp/home-flat/.local/share/Korvo/korlist/KorList.db" ]] || fail "no copy of the price list in the user's folder"

echo "== nothing written beside the programs"
snapshot "$pkgroot" | diff "$tmp/root-before" - || fail "files under the unpacked root changed"
snapshot "$flat" | diff "$tmp/flat-before" - || fail "files in the program's folder changed"
echo "package tests passed"
