#!/usr/bin/env bash
# Installs the Debian packages that the build, the program, the tests and the
# benchmarks need (xscreensaver-data-extra holds their yardstick, noseguy).
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev clang-format shellcheck
  libgtk-3-dev libglib2.0-dev libcairo2-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev libicu-dev
  libx11-dev libxtst-dev libxfixes-dev libxrandr-dev libxrender-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-mincho fonts-ipafont-gothic fonts-noto-cjk fonts-dejavu-core
  xvfb openbox xdotool x11-utils x11-apps x11-xserver-utils imagemagick
  xscreensaver xscreensaver-data-extra desktop-file-utils
  dpkg-dev file lintian debhelper devscripts blhc appstream man-db locales
  libgarcon-1-dev gir1.2-garcon-1.0 mate-screensaver gir1.2-matemenu-2.0
  dbus dbus-x11 at-spi2-core python3-gi gir1.2-atspi-2.0
  libgtk-layer-shell-dev libwayland-dev sway xwayland swayidle grim wtype wayvnc weston
  kwin-wayland mutter phoc pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools
  plasma-wayland-protocols wayland-protocols
  ibus ibus-gtk3 ibus-anthy
  libc-l10n
)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

# X servers' sockets go there; mutter starts its X server only where the
# folder has the mode every system gives it (a container may lack it).
x11_sockets=/tmp/.X11-unix
if [ ! -d "$x11_sockets" ] || [ "$(stat -c %a "$x11_sockets")" != 1777 ]; then
  "${sudo[@]}" mkdir -p "$x11_sockets"
  "${sudo[@]}" chmod 1777 "$x11_sockets"
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# The locales the tests run the program under: a comma for the decimal mark
# (German, French) and the program's own language.
locales=(de_DE.UTF-8 fr_FR.UTF-8 ja_JP.UTF-8)
absent=()
for l in "${locales[@]}"; do
  # locale -a names them in lower case without the hyphen: de_DE.utf8.
  short="${l%%.*}.utf8"
  locale -a 2>/dev/null | grep -qx "$short" || absent+=("$l")
done
if [ ${#absent[@]} -ne 0 ]; then
  echo "Generating locales: ${absent[*]}"
  for l in "${absent[@]}"; do
    "${sudo[@]}" sed -i "s/^# *\(${l//./\\.} UTF-8\)\$/\\1/" /etc/locale.gen
    grep -qx "$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${sudo[@]}" locale-gen
fi
