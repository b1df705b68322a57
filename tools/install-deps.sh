#!/usr/bin/env bash
# Installs the Debian packages Sorvandine2 needs to build, run and test (only those missing).
set -euo pipefail
PACKAGES=(
  g++ cmake ninja-build pkg-config make lld
  libwxgtk3.2-dev libgtk-3-dev libx11-dev libxrender-dev libical-dev liblua5.1-0-dev libcurl4-openssl-dev libexpat1-dev zlib1g-dev
  libsdl2-mixer-dev tzdata locales fonts-dejavu-core zip unzip ca-certificates
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth openbox x11-utils binutils
  xcompmgr xdotool x11-apps libxtst-dev # window tests: a compositor, fake input, screen dumps
  trayer # tray icon tests: a notification area to embed into
  imagemagick hsetroot # screenshots of the real program's displays (import), a wallpaper under them
  xdg-utils
  patch # applies the patches of skin add-ons
  util-linux # prlimit: tests run the program with a memory limit
  python3-pil # tools/skin-art.py, which redraws the committed pictures of the default skin
  gettext # msgfmt: the skin tests build their message catalog
  python3 openssl # the online plug-ins' tests: local fake services, with a certificate authority made per run
  libssl-dev # the task list plug-in's request signatures (MD5 of OpenSSL's libcrypto)
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Locales the date formatting tests compare against (they skip where a locale is missing).
for loc in en_US de_DE; do
  locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$" || { SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"; $SUDO localedef -i "$loc" -f UTF-8 "$loc.UTF-8"; }
done
