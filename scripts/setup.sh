# Sourced by run.sh ("run": what building and running the programs needs) and by test.sh
# ("test": that and the tools of the tests and the package checks, plus the German locale that
# the decimal-comma tests use); installs whatever of it is missing.
run_packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-charts-dev qt6-svg-dev
  libgl-dev libqt6opengl6-dev libxcb1-dev librsvg2-bin fonts-dejavu-core libsqlite3-dev libpq-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang libclang-rt-14-dev
  locales time desktop-file-utils lintian libxml2-utils xdg-utils libfile-mimeinfo-perl
  shared-mime-info groff man-db bash-completion file socat direwolf
  postgresql postgresql-common sqlite3 x11-utils python3-sgp4 python3-skyfield)
packages=("${run_packages[@]}")
setup_mode=${1:-test}
if [ "$setup_mode" = test ]; then packages+=("${test_packages[@]}"); fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    echo "need root (or sudo) to run: $*" >&2; return 1; fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "$setup_mode" = test ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    as_root sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen || true
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null || true
    as_root locale-gen >/dev/null || true
  fi
fi
