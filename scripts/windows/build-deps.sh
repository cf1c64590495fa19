#!/usr/bin/env bash
# Cross-builds the Windows DLL's dependencies once per machine and prints the
# folder that holds them:
#   - OpenCV, static: core, imgproc, objdetect and what objdetect pulls in
#     (calib3d, features2d, flann); every optional backend and codec off;
#     OpenMP for its parallel loops; zlib from libz-mingw-w64-dev.
#   - GLEW, static (GLEW_STATIC).
#   - GoogleTest, static, for the Windows test programs.
# OpenCV and GLEW come from Debian's own source packages (apt-get source),
# GoogleTest from the sources that the googletest package installs.
#
#   bash scripts/windows/build-deps.sh        # prints the prefix on stdout
#
# The result is cached in $ZEV_WINDOWS_DEPS_CACHE (default
# /var/cache/zevfacetracker-deps) under a key made of the source versions, the
# cross compiler's and zlib's versions and a hash of this script and the
# toolchain file (which hold every build option). A run that finds its key
# does nothing. An interrupted build leaves no key behind.
set -euo pipefail

# One function, parsed whole before it runs, so that editing this file while
# a build is under way cannot change what the build does.
main() {
  repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  source "$repo_root/scripts/lib/usage.sh"
  usage_answer_help "$@"
  usage_take_no_arguments "$@"
  toolchain="$repo_root/cmake/toolchain-mingw64.cmake"
  cache_root="${ZEV_WINDOWS_DEPS_CACHE:-/var/cache/zevfacetracker-deps}"
  jobs="$(nproc)"
  mingw_prefix=/usr/x86_64-w64-mingw32

  say() { echo "build-deps: $*" >&2; }

  source_version() {
    apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1
  }

  package_version() {
    dpkg-query -W -f='${Version}' "$1"
  }

  opencv_version="$(source_version opencv)"
  glew_version="$(source_version glew)"
  if [[ -z $opencv_version || -z $glew_version ]]; then
    say "no source package for opencv or glew: is there a deb-src entry? (scripts/windows/setup.sh adds one)"
    exit 1
  fi
  compiler_version="$(package_version g++-mingw-w64-x86-64-posix)"
  zlib_version="$(package_version libz-mingw-w64-dev)"
  googletest_version="$(package_version googletest)"
  options_hash="$(cat "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -c1-12)"
  key="opencv-${opencv_version}_glew-${glew_version}_$(echo "$compiler_version $zlib_version $googletest_version $options_hash" | sha256sum | cut -c1-12)"
  key="${key//[^A-Za-z0-9._+-]/_}"
  prefix="$cache_root/$key"

  if [[ -f $prefix/.complete ]]; then
    say "cached: $prefix"
    echo "$prefix"
    exit 0
  fi

  start=$SECONDS
  mkdir -p "$cache_root"
  work="$(mktemp -d "$cache_root/.work-XXXXXX")"
  staging="$work/prefix"
  trap 'rm -rf "$work"' EXIT

  # apt-get source drops privileges to _apt, which must be able to write here.
  mkdir -p "$work/src"
  if [[ $(id -u) -eq 0 ]] && id _apt >/dev/null 2>&1; then
    chown _apt "$work/src"
  fi
  say "fetching the source packages opencv $opencv_version and glew $glew_version"
  (cd "$work/src" && apt-get source -q --download-only "opencv=$opencv_version" "glew=$glew_version") >&2
  (cd "$work/src" &&
    dpkg-source --no-check -x opencv_*.dsc opencv &&
    dpkg-source --no-check -x glew_*.dsc glew) >/dev/null

  cross_cmake() {
    cmake -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$staging" "$@" >&2
  }

  say "building GLEW"
  cross_cmake -S "$work/src/glew/build/cmake" -B "$work/build-glew" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_UTILS=OFF
  cmake --build "$work/build-glew" --target glew_s -j "$jobs" >&2
  cmake --install "$work/build-glew" >&2

  say "building GoogleTest"
  cross_cmake -S /usr/src/googletest -B "$work/build-googletest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
  cmake --build "$work/build-googletest" -j "$jobs" >&2
  cmake --install "$work/build-googletest" >&2

  say "building OpenCV"
  opencv_off=(
    # parallel backends other than OpenMP
    WITH_TBB WITH_HPX WITH_PTHREADS_PF
    # optimised libraries, accelerators and profilers
    WITH_IPP BUILD_IPP_IW WITH_ITT BUILD_ITT WITH_OPENCL WITH_OPENCL_SVM WITH_OPENCLAMDFFT
    WITH_OPENCLAMDBLAS WITH_OPENCL_D3D11_NV WITH_DIRECTX WITH_CUDA WITH_OPENVX WITH_HALIDE
    WITH_VULKAN WITH_OPENVINO WITH_WEBNN WITH_TENGINE WITH_TIMVX WITH_ONNX WITH_CAROTENE
    WITH_EIGEN WITH_LAPACK WITH_PROTOBUF WITH_VA WITH_VA_INTEL WITH_MFX WITH_CLP
    # image codecs, video I/O, GUI
    WITH_JPEG WITH_PNG WITH_TIFF WITH_WEBP WITH_OPENJPEG WITH_JASPER WITH_OPENEXR WITH_GDAL WITH_GDCM
    WITH_IMGCODEC_HDR WITH_IMGCODEC_SUNRASTER WITH_IMGCODEC_PXM WITH_IMGCODEC_PFM
    WITH_FFMPEG WITH_GSTREAMER WITH_DSHOW WITH_MSMF WITH_MSMF_DXVA WITH_1394 WITH_V4L WITH_XIMEA
    WITH_UEYE WITH_XINE WITH_ARAVIS WITH_PVAPI WITH_OPENNI WITH_OPENNI2 WITH_LIBREALSENSE WITH_GPHOTO2
    WITH_WIN32UI WITH_QT WITH_GTK WITH_OPENGL WITH_VTK WITH_QUIRC
    # bundled third-party code (the Debian source has none) and everything but the libraries
    BUILD_ZLIB BUILD_TIFF BUILD_OPENJPEG BUILD_JASPER BUILD_JPEG BUILD_PNG BUILD_OPENEXR BUILD_WEBP
    BUILD_TBB BUILD_PROTOBUF BUILD_SHARED_LIBS BUILD_TESTS BUILD_PERF_TESTS BUILD_EXAMPLES BUILD_DOCS
    BUILD_opencv_apps BUILD_JAVA BUILD_opencv_python2 BUILD_opencv_python3 BUILD_PACKAGE
    OPENCV_GENERATE_PKGCONFIG INSTALL_C_EXAMPLES INSTALL_PYTHON_EXAMPLES
  )
  off_arguments=()
  for option in "${opencv_off[@]}"; do
    off_arguments+=("-D$option=OFF")
  done
  cross_cmake -S "$work/src/opencv" -B "$work/build-opencv" \
    -DBUILD_LIST=core,imgproc,objdetect \
    -DWITH_OPENMP=ON \
    -DZLIB_LIBRARY="$mingw_prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw_prefix/include" \
    "${off_arguments[@]}"
  cmake --build "$work/build-opencv" -j "$jobs" >&2
  cmake --install "$work/build-opencv" >&2

  {
    echo "opencv $opencv_version"
    echo "glew $glew_version"
    echo "g++-mingw-w64-x86-64-posix $compiler_version"
    echo "libz-mingw-w64-dev $zlib_version"
    echo "googletest $googletest_version"
    echo "built in $((SECONDS - start)) s on $jobs cores"
  } >"$staging/VERSIONS"
  touch "$staging/.complete"
  rm -rf "$prefix"
  mv "$staging" "$prefix"
  say "built in $((SECONDS - start)) s: $prefix"
  echo "$prefix"
}

main "$@"
