#!/usr/bin/env bash
# Installs the Debian 12 packages that quizhost needs to build, run and test.
#   --package  also what making the .deb needs (cmake --build build --target deb)
#   --tests    also what the tests need, the package's end-to-end test included,
#              a sound server with a null sink to hear the cues, and a nested
#              Wayland compositor (mutter) for the Wayland tests, and a headless
#              browser (chromium) for the phones' pages
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins qt6-wayland qt6-multimedia-dev
    libgl-dev libvulkan-dev
    libsqlite3-dev sqlite3
    libzip-dev libxlsxwriter-dev libcairo2-dev libpango1.0-dev
    libxcb1-dev libxcb-keysyms1-dev libxcb-xinput-dev libxcb-xkb-dev libxcb-xtest0-dev
    fonts-noto-cjk fonts-dejavu-core qt6-translations-l10n
    qt6-httpserver-dev qt6-websockets-dev libqrencode-dev
)
case "${1:-}" in
--tests)
    packages+=(xvfb xauth xdotool xinput x11-utils imagemagick qt6-base-private-dev
        dpkg-dev file desktop-file-utils lintian poppler-utils python3-openpyxl
        pulseaudio pulseaudio-utils sox mutter xwayland dbus dbus-daemon chromium zbar-tools) ;;
--package)
    packages+=(dpkg-dev file) ;;
# Only for fuzzing the workbook readers (fuzz/run.sh) and for rewriting the
# fixture workbooks and the template (tests/spreadsheet/fixtures, sample/)
# and the cue sounds (sound/sounds/make-sounds.sh); the office suite saves the
# fixtures of make_office_fixtures.py.
--fuzz) packages+=(clang-14 libclang-rt-14-dev python3-xlwt python3-openpyxl sox libreoffice-calc-nogui) ;;
esac

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
