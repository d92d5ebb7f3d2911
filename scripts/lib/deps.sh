# Sourced by scripts/run and scripts/test: installs, on Debian 12, whatever the build
# and the tests need and is not there yet. Does nothing when everything is present.

zemplo_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipaexfont-gothic fonts-ipafont-gothic fontconfig libfontconfig-dev
  xvfb openbox wmctrl
  locales
)

# scripts/test: the tools that make and check the installed program and its package
# (dpkg-shlibdeps of dpkg-dev and file for packaging, lintian), ngspice (the outside simulator
# the circuit and step-response tests compare with), and those of the Windows pass (the
# MinGW-w64 cross compiler, GoogleTest's sources, wine).
zemplo_package_test_tools=(desktop-file-utils appstream dpkg-dev file groff-base lintian ngspice)
zemplo_windows_tools=(g++-mingw-w64-x86-64-posix googletest wine64)

zemplo_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else
    echo "zemplo: need root (or sudo) to run: $*" >&2
    return 1
  fi
}

zemplo_install_missing() {
  local missing=() p
  for p in "${zemplo_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "zemplo: installing ${missing[*]}"
    zemplo_as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive zemplo_as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# A comma-decimal locale for the notation test; the test skips itself without one.
zemplo_ensure_comma_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  command -v localedef >/dev/null 2>&1 || return 0
  zemplo_as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || true
}

zemplo_jobs() { nproc 2>/dev/null || echo 2; }

# The wine loader: Debian's wine64 keeps it outside the PATH.
zemplo_wine() {
  command -v wine64 || command -v wine || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; }
}

# The fuzz targets (scripts/fuzz): clang with its fuzzer runtime, libFuzzer and the sanitizers.
zemplo_fuzz_packages=(clang-14 libclang-rt-14-dev)
zemplo_fuzz_compiler=clang++-14

# Fails with a plain message when clang cannot link a libFuzzer target: without the
# fuzzer runtime the targets cannot be built, and that must not pass for "found nothing".
zemplo_require_fuzzer_runtime() {
  local probe status=0
  probe=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/probe.cpp"
  if ! command -v "$zemplo_fuzz_compiler" >/dev/null 2>&1; then
    echo "zemplo: $zemplo_fuzz_compiler is missing: the fuzz targets cannot be built (Debian: apt-get install ${zemplo_fuzz_packages[*]})" >&2
    status=1
  elif ! "$zemplo_fuzz_compiler" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >"$probe/log" 2>&1; then
    echo "zemplo: clang's fuzzer runtime is missing: $zemplo_fuzz_compiler cannot link a libFuzzer target" >&2
    echo "        (Debian: apt-get install ${zemplo_fuzz_packages[*]}); the fuzz targets did not run. clang said:" >&2
    sed 's/^/        /' "$probe/log" | head -n 5 >&2
    status=1
  fi
  rm -rf "$probe"
  return "$status"
}
