# Sourced by scripts/run and scripts/test: installs, on Debian 12, whatever the build
# and the tests need and is not there yet. Does nothing when everything is present.

zemplo_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fontconfig
  xvfb openbox wmctrl
  locales
)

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
