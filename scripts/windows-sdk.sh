#!/usr/bin/env bash
# The Windows SDK: Qt and libmpv (with FFmpeg and libass's chain) cross-built with mingw-w64 from
# Debian's own source packages, so that the Windows app uses the same versions as the Linux one.
#
#   bash scripts/windows-sdk.sh          # prints the SDK's folder, building it first if needed
#
# The SDK lives outside the checkout in a cache folder shared by every build on the machine
# ($KESTREL_SDK_CACHE, else /var/cache/kestrel as root, else ~/.cache/kestrel), named by a key made
# of the Debian versions below and this script's own hash. A ready archive with the same name in
# ../shared/windows-sdk/ (beside the checkout) or in the cache is unpacked instead of building.
# Everything but the last line goes to stderr.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout="$(pwd)"

# Debian bookworm's versions, the ones the Linux build links against.
sources=(
  "qt6-base=6.4.2+dfsg-10"
  "mpv=0.35.1-4"
  "ffmpeg=7:5.1.9-0+deb12u1"
  "libass=1:0.17.1-1"
  "harfbuzz=6.0.0+dfsg-3"
  "freetype=2.12.1+dfsg-5+deb12u4"
  "fribidi=1.0.8-2.1"
)

versions="qt6.4.2-mpv0.35.1-ffmpeg5.1.9"
# Patches to Debian's sources, applied once after unpacking: scripts/windows-sdk-patches/<package>-*.patch
patches="$checkout/scripts/windows-sdk-patches"
key="$versions-$(cat "$0" "$patches"/*.patch | sha256sum | cut -c1-12)"
if [ -n "${KESTREL_SDK_CACHE:-}" ]; then
  cache="$KESTREL_SDK_CACHE"
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/kestrel
else
  cache="${XDG_CACHE_HOME:-$HOME/.cache}/kestrel"
fi
# The SDK's CMake and pkg-config files name its folder, so the folder is the same wherever an
# archive was made; its .complete file says which key built it.
prefix="$cache/windows-sdk-$versions"
archive_name="kestrel-windows-sdk-$key.tar.zst"
archive="$cache/$archive_name"
log() { echo "windows-sdk: $*" >&2; }

if [ "$(cat "$prefix/.complete" 2>/dev/null)" = "$key" ]; then
  echo "$prefix"
  exit 0
fi
mkdir -p "$cache"

unpack() {
  log "unpacking $1"
  rm -rf "$prefix"
  tar -C "$cache" --zstd -xf "$1"
  [ "$(cat "$prefix/.complete" 2>/dev/null)" = "$key" ] || { log "$1 does not hold the SDK $key"; exit 1; }
}
for ready in "$checkout/../shared/windows-sdk/$archive_name" "$archive"; do
  if [ -f "$ready" ]; then
    unpack "$ready"
    echo "$prefix"
    exit 0
  fi
done

started=$(date +%s)
jobs=$(nproc)
triplet=x86_64-w64-mingw32
work="$cache/build-$versions"
# An interrupted build of the same key goes on from where it stopped (each step is marked done,
# and ninja keeps its own work); anything else there is cleared first.
if [ "$(cat "$work/.key" 2>/dev/null)" != "$key" ]; then
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  echo "$key" >"$work/.key"
else
  log "going on with the interrupted build in $work"
fi
mkdir -p "$work" "$prefix" "$cache/sources"
done_step() { [ -f "$work/.$1.done" ]; }

# --- Debian's sources --------------------------------------------------------------------------
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if ! apt-get indextargets --format '$(TARGET_OF)' 2>/dev/null | grep -q deb-src; then
  log "adding deb-src entries beside the configured Debian ones"
  for f in /etc/apt/sources.list.d/debian.sources; do
    [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" | $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  done
  if [ ! -f /etc/apt/sources.list.d/debian-src.sources ] && [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  fi
  $sudo apt-get update -q >&2
fi
(
  cd "$cache/sources"
  for s in "${sources[@]}"; do
    pkg="${s%%=*}"
    ls "$pkg"_*.dsc >/dev/null 2>&1 || apt-get source --download-only -qq "$s" >&2
  done
)
for s in "${sources[@]}"; do
  pkg="${s%%=*}"
  dsc="$(ls "$cache/sources/$pkg"_*.dsc | head -1)"
  [ -d "$work/$pkg" ] || dpkg-source --no-check -x "$dsc" "$work/$pkg" >/dev/null
  for p in "$patches/$pkg"-*.patch; do
    [ -f "$p" ] || continue
    done_step "$pkg.$(basename "$p")" && continue
    patch -d "$work/$pkg" -p1 --forward --quiet <"$p" >&2
    touch "$work/.$pkg.$(basename "$p").done"
  done
done

# --- Cross tools -------------------------------------------------------------------------------
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=""
cross="$work/meson-cross.txt"
cat >"$cross" <<EOF
[binaries]
c = '$triplet-gcc-posix'
cpp = '$triplet-g++-posix'
ar = '$triplet-ar'
strip = '$triplet-strip'
windres = '$triplet-windres'
pkgconfig = 'pkg-config'
[properties]
pkg_config_libdir = '$prefix/lib/pkgconfig'
[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF
# Qt's own build links the shared mingw runtime: a static one in each of Qt, libmpv and the app
# would put several C++ runtimes in one process.
toolchain="$prefix/mingw-w64-toolchain.cmake"
cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triplet-gcc-posix)
set(CMAKE_CXX_COMPILER $triplet-g++-posix)
set(CMAKE_RC_COMPILER $triplet-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triplet "$prefix")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

meson_build() { # folder, options...
  local dir="$1"
  shift
  done_step "$dir" && return 0
  log "building $dir"
  rm -rf "$work/$dir/_build"  # what an interrupted setup left
  meson setup "$work/$dir/_build" "$work/$dir" --cross-file "$cross" --prefix "$prefix" --libdir lib \
    --buildtype release --default-library shared --wrap-mode nodownload "$@" >"$work/$dir.log" 2>&1 ||
    { tail -40 "$work/$dir.log" >&2; exit 1; }
  ninja -C "$work/$dir/_build" -j "$jobs" install >>"$work/$dir.log" 2>&1 || { tail -40 "$work/$dir.log" >&2; exit 1; }
  touch "$work/.$dir.done"
}

# --- Qt: the modules Kestrel uses ----------------------------------------------------------------
build_qt() {
  done_step qtbase && return 0
  log "building qtbase (the long part)"
  qtbuild="$work/qtbase-build"
  cmake -S "$work/qt6-base" -B "$qtbuild" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF -DBUILD_WITH_PCH=ON \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_openssl=OFF -DFEATURE_schannel=ON -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_tabletevent=OFF -DFEATURE_opengl_desktop=ON \
    -DFEATURE_opengl_dynamic=OFF -DFEATURE_sql_sqlite=OFF -DFEATURE_testlib=ON \
    >"$work/qtbase.log" 2>&1 || { tail -60 "$work/qtbase.log" >&2; exit 1; }
  ninja -C "$qtbuild" -j "$jobs" >>"$work/qtbase.log" 2>&1 || { tail -60 "$work/qtbase.log" >&2; exit 1; }
  ninja -C "$qtbuild" install >>"$work/qtbase.log" 2>&1 || { tail -60 "$work/qtbase.log" >&2; exit 1; }
  touch "$work/.qtbase.done"
}

# The longest step first: an interrupted build loses least.
build_qt

# --- libass and what it needs --------------------------------------------------------------------
meson_build freetype -Dharfbuzz=disabled -Dpng=disabled -Dzlib=disabled -Dbzip2=disabled -Dbrotli=disabled
meson_build fribidi -Ddocs=false
meson_build harfbuzz -Dfreetype=enabled -Dglib=disabled -Dgobject=disabled -Dcairo=disabled -Dicu=disabled \
  -Dgraphite2=disabled -Dchafa=disabled -Dtests=disabled -Ddocs=disabled -Dintrospection=disabled \
  -Dbenchmark=disabled
done_step libass || log "building libass"
done_step libass || (
  cd "$work/libass"
  [ -x configure ] || autoreconf -fi >/dev/null 2>&1
  ./configure --host=$triplet CC=$triplet-gcc-posix --prefix="$prefix" --enable-shared --disable-static \
    --disable-fontconfig --enable-directwrite --disable-require-system-font-provider --disable-asm \
    >"$work/libass.log" 2>&1
  make -j "$jobs" install >>"$work/libass.log" 2>&1
  touch "$work/.libass.done"
) || { tail -40 "$work/libass.log" >&2; exit 1; }

# --- FFmpeg: what live TV needs ----------------------------------------------------------------
done_step ffmpeg || log "building ffmpeg"
done_step ffmpeg || (
  cd "$work/ffmpeg"
  ./configure --prefix="$prefix" --enable-cross-compile --target-os=mingw32 --arch=x86_64 \
    --cross-prefix=$triplet- --cc=$triplet-gcc-posix --cxx=$triplet-g++-posix --pkg-config=pkg-config \
    --enable-shared --disable-static --disable-programs --disable-doc --disable-debug \
    --disable-everything --disable-avdevice --disable-postproc --disable-autodetect \
    --enable-schannel --enable-w32threads \
    --enable-decoder=h264,hevc,mpeg2video,mpeg1video,mpeg4,mjpeg,png,aac,aac_latm,ac3,eac3,mp1,mp2,mp3,mp2float,mp3float,opus,vorbis,flac,pcm_s16le,pcm_s16be,pcm_f32le,ass,ssa,subrip,webvtt,mov_text,dvbsub,dvdsub \
    --enable-demuxer=mpegts,mpegtsraw,hls,mov,matroska,flv,aac,ac3,eac3,mp3,ogg,wav,h264,hevc,mpegps,mpegvideo,rtp,rtsp,sdp,webvtt,srt,ass,live_flv \
    --enable-protocol=file,http,https,httpproxy,tcp,udp,rtp,tls,crypto,hls,data,pipe,rtmp,rtmps \
    --enable-parser=h264,hevc,mpegvideo,mpeg4video,aac,aac_latm,ac3,mpegaudio,opus,vorbis,flac,dvbsub,png,mjpeg \
    --enable-bsf=h264_mp4toannexb,hevc_mp4toannexb,aac_adtstoasc,extract_extradata \
    --enable-filter=buffer,buffersink,abuffer,abuffersink,format,aformat,null,anull,scale,aresample,volume,yadif \
    --enable-swscale --enable-swresample --enable-avfilter >"$work/ffmpeg.log" 2>&1
  make -j "$jobs" install >>"$work/ffmpeg.log" 2>&1
  touch "$work/.ffmpeg.done"
) || { tail -40 "$work/ffmpeg.log" >&2; exit 1; }

# --- libmpv: the OpenGL render API only ----------------------------------------------------------
meson_build mpv -Dlibmpv=true -Dcplayer=false -Dtests=false -Dmanpage-build=disabled -Dhtml-build=disabled \
  -Dpdf-build=disabled -Dgl=enabled -Dgl-win32=enabled -Dd3d11=disabled -Dvulkan=disabled -Dshaderc=disabled \
  -Dspirv-cross=disabled -Ddirect3d=disabled -Degl-angle=disabled -Dlua=disabled -Djavascript=disabled \
  -Dlibarchive=disabled -Dlcms2=disabled -Djpeg=disabled -Dlibbluray=disabled -Ddvdnav=disabled \
  -Dcdda=disabled -Drubberband=disabled -Duchardet=disabled -Dzlib=disabled -Dvapoursynth=disabled \
  -Dlibplacebo=disabled -Dsdl2=disabled -Dopenal=disabled -Dwasapi=enabled

# --- Pack ----------------------------------------------------------------------------------------
for s in "${sources[@]}"; do echo "$s"; done >"$prefix/debian-sources.txt"
echo "built in $(($(date +%s) - started)) s with $jobs jobs on $(date -u +%F)" >"$prefix/build-time.txt"
echo "$key" >"$prefix/.complete"
log "packing $archive"
tar -C "$cache" --zstd -cf "$archive.part" "$(basename "$prefix")"
mv "$archive.part" "$archive"
rm -rf "$work"
log "$(cat "$prefix/build-time.txt"); $(du -sh "$prefix" | cut -f1) unpacked, $(du -h "$archive" | cut -f1) packed"
echo "$prefix"
