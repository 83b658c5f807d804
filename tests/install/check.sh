#!/bin/sh
# check.sh SOURCE BUILD VERSION LIBDIR (the build's own, relative to its prefix)
# Installs the build twice, as `cmake --install` does for its own layout (LIBDIR) and into a
# multiarch layout (/usr with lib/x86_64-linux-gnu), and builds a consumer against each with
# pkg-config and with find_package(quillon), shared and static.
set -eu
src=$1; build=$2; version=$3; own=$4
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The build's own install rules, moved to another prefix.
cmake --install "$build" --prefix "$work/local" >/dev/null
# A multiarch layout: the same files, and package files written for its libdir.
multi=lib/x86_64-linux-gnu
mkdir -p "$work/usr/$multi/pkgconfig" "$work/usr/$multi/cmake/quillon" "$work/usr/include"
cp -P "$work/local/$own/"libquillon.* "$work/usr/$multi/"
cp "$work/local/include/quillon.h" "$work/usr/include/"
cmake "-DSOURCE=$src" "-DOUTPUT=$work/gen" "-DLIBDIR=$multi" -DINCLUDEDIR=include "-DVERSION=$version" \
      -P "$src/tests/install/package_files.cmake"
mv "$work/gen/quillon.pc" "$work/usr/$multi/pkgconfig/"
mv "$work/gen/"quillonConfig*.cmake "$work/usr/$multi/cmake/quillon/"

for layout in local:$own usr:$multi; do
  root=$work/${layout%%:*}; libdir=$root/${layout#*:}
  [ -f "$libdir/libquillon.a" ] || fail "no static library in $libdir"
  pc="env PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config"
  [ "$($pc --variable=libdir quillon | xargs realpath)" = "$(realpath "$libdir")" ] ||
    fail "pkg-config's libdir is $($pc --variable=libdir quillon), not $libdir"
  $pc --static --libs quillon | grep -q -- '-lsecp256k1' || fail "no -lsecp256k1 in the static libraries"
  $pc --static --libs quillon | grep -q -- '-lcrypto' || fail "no -lcrypto in the static libraries"
  cc -o "$root/pc_consumer" "$src/tests/install/consumer/consumer.c" $($pc --cflags --libs quillon)
  LD_LIBRARY_PATH=$libdir "$root/pc_consumer" || fail "pkg-config consumer in $root"
  cmake -S "$src/tests/install/consumer" -B "$root/consumer" "-DCMAKE_PREFIX_PATH=$root" >/dev/null ||
    fail "find_package(quillon) in $root"
  cmake --build "$root/consumer" >/dev/null || fail "building the CMake consumer in $root"
  LD_LIBRARY_PATH=$libdir "$root/consumer/consumer_shared" || fail "CMake consumer, shared, in $root"
  "$root/consumer/consumer_static" || fail "CMake consumer, static, in $root"
done
echo "ok"
