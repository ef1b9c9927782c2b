#!/usr/bin/env bash
# Set-up, build and start, or set-up, build and test, on Debian 12.
#   ./vinacle.sh run    install what is missing, build in Release, start the program
#   ./vinacle.sh test   install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)
jobs=${JOBS:-$(nproc)}

want_packages() {
  local list missing=()
  for list in "$@"; do
    while read -r pkg; do
      [[ -z "$pkg" || "$pkg" == \#* ]] && continue
      dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < "$list"
  done
  if ((${#missing[@]})); then
    local sudo=""
    [[ $(id -u) -eq 0 ]] || sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

build() {  # build TYPE DIR [TARGET...]
  local type=$1 dir=$2
  shift 2
  # Once configured, the build itself re-runs CMake when a list file changes.
  [[ -f "$dir/build.ninja" ]] ||
    cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs" ${1:+--target "$@"}
}

case "${1:-}" in
  run)
    want_packages scripts/packages.txt
    mkdir -p build
    build Release build/release vinacle
    shift
    exec build/release/vinacle "$@"
    ;;
  test)
    want_packages scripts/packages.txt scripts/test-packages.txt
    mkdir -p build
    status=0
    # A compiler warning fails the test command (never run): what this build compiles must compile clean.
    build Release build/release 2>&1 | tee build/release.log
    if grep -q 'warning:' build/release.log; then
      echo "The Release build has compiler warnings:" >&2
      grep 'warning:' build/release.log >&2
      status=1
    fi
    build Asan build/asan
    # The workers of the disc lookup, the image gallery and recolouring, under ThreadSanitizer.
    build Tsan build/tsan test_disc test_gallery test_recolour
    scripts/fuzz.sh || status=1
    scripts/with-test-services.sh ctest --test-dir build/release --output-on-failure -j "$jobs" || status=1
    scripts/test-window.sh build/release || status=1
    scripts/test-clipboard.sh build/release || status=1
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions="$top/scripts/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      scripts/with-test-services.sh ctest --test-dir build/asan --output-on-failure -j "$jobs" || status=1
    # The Read CD dialogs run on Qt's offscreen platform, with Qt's own threads.
    QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$top/scripts/tsan.supp" \
      build/tsan/tests/test_disc --gtest_brief=1 || status=1
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$top/scripts/tsan.supp" \
      build/tsan/tests/test_gallery --gtest_brief=1 || status=1
    QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$top/scripts/tsan.supp" \
      build/tsan/tests/test_recolour --gtest_brief=1 || status=1
    exit $status
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
