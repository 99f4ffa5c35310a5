#!/usr/bin/env bash
# Builds the Debian package korlist_<version>_<arch>.deb from the build in build/ (made first when
# it is missing): the build's install rules put the programs, the shipped files, desktop entries,
# icons, metainfo and manual pages into a staging root; the copyright, changelog and lintian
# overrides of packaging/debian are added; dpkg-shlibdeps derives the library dependencies,
# dpkg-gencontrol writes the control file and dpkg-deb packs it. Prints the package's path.
#   package.sh [BUILD_DIR [OUT_DIR]]     defaults: build/ and the top of the tree
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root}
if [[ ! -x "$build/bin/korlist" ]]; then
  [[ "$build" == "$root/build" ]] || { echo "package.sh: no build in $build" >&2; exit 1; }
  bash "$root/scripts/build.sh" >&2
fi
build=$(cd "$build" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
debian=$root/packaging/debian

version=$(dpkg-parsechangelog -l "$debian/changelog" -S Version)
project=$(sed -n 's/^project(korlist VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
if [[ "${version%-*}" != "$project" ]]; then
  echo "package.sh: packaging/debian/changelog is at $version, the program at $project" >&2
  exit 1
fi
# A build made before the version changed would be packed under a version it does not have: the
# programs themselves must report the package's version.
for program in korlist catalogsync beamsizer; do
  built=$("$build/bin/$program" --version 2>/dev/null) || built="(no answer to --version)"
  if [[ "$built" != "$program ${version%-*}" ]]; then
    echo "package.sh: $build/bin/$program reports \"$built\", the package is $version: build it again" >&2
    exit 1
  fi
done
arch=$(dpkg --print-architecture)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Laid out as dpkg-shlibdeps and dpkg-gencontrol expect it: debian/control, debian/changelog and
# the package's files in debian/korlist.
mkdir "$work/debian"
cp "$debian/control" "$debian/changelog" "$work/debian/"
stage=$work/debian/korlist
cmake --install "$build" --prefix "$stage/usr" >/dev/null

# As Debian's own packages are: stripped programs, compressed manual pages and changelog.
for exe in "$stage"/usr/bin/*; do
  strip --remove-section=.comment --remove-section=.note --strip-unneeded "$exe"
done
gzip -9n "$stage"/usr/share/man/man1/*.1
doc=$stage/usr/share/doc/korlist
install -d "$doc" "$stage/usr/share/lintian/overrides"
install -m 644 "$debian/copyright" "$doc/copyright"
gzip -9nc "$debian/changelog" >"$doc/changelog.Debian.gz"
install -m 644 "$debian/korlist.lintian-overrides" "$stage/usr/share/lintian/overrides/korlist"
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$stage"/usr/bin/*

install -d "$stage/DEBIAN"
(
  cd "$work"
  dpkg-shlibdeps -Tdebian/substvars debian/korlist/usr/bin/korlist debian/korlist/usr/bin/catalogsync \
    debian/korlist/usr/bin/beamsizer
  echo "misc:Depends=" >>debian/substvars
  dpkg-gencontrol -pkorlist -Pdebian/korlist -Tdebian/substvars -fdebian/files
)
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/md5sums"
deb=$out/korlist_${version}_${arch}.deb
dpkg-deb --root-owner-group --build "$stage" "$deb" >/dev/null
echo "$deb"
