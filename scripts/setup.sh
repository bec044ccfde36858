#!/usr/bin/env bash
# Installs the Debian packages that the build, the program, the tests and the
# benchmarks need (xscreensaver-data-extra holds their yardstick, noseguy).
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libgtk-3-dev libglib2.0-dev libcairo2-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev libicu-dev
  libx11-dev libxtst-dev libxfixes-dev libxrandr-dev libxrender-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-mincho fonts-ipafont-gothic fonts-noto-cjk fonts-dejavu-core
  xvfb openbox xdotool x11-utils x11-apps x11-xserver-utils imagemagick
  xscreensaver xscreensaver-data-extra desktop-file-utils
  dpkg-dev file lintian
  dbus dbus-x11 at-spi2-core python3-gi gir1.2-atspi-2.0
  libgtk-layer-shell-dev libwayland-dev sway xwayland swayidle grim wtype wayvnc weston
  kwin-wayland mutter phoc pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools
  plasma-wayland-protocols
  ibus ibus-gtk3 ibus-anthy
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
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
