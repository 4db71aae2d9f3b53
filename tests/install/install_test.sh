#!/usr/bin/env bash
# Installs the built game and plays the installed copy headless.
#   install_test.sh prefix BUILD   cmake --install BUILD into a temporary prefix
#   install_test.sh deb BUILD      cpack -G DEB, the .deb unpacked with dpkg-deb -x
set -euo pipefail
mode=$1
build=$2
work=$(mktemp -d /tmp/pocket-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "install test ($mode): $*" >&2; exit 1; }

case "$mode" in
  prefix)
    cmake --install "$build" --prefix "$work/root/usr" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }
    ;;
  deb)
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
      || { cat "$work/cpack.log"; fail "cpack failed"; }
    deb=$(ls "$work"/out/*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || fail "cpack made no .deb"
    [ "$(dpkg-deb -f "$deb" Package)" = pocket-order ] || fail "the package is not named pocket-order"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libsdl2-2.0 libsdl2-mixer libbox2d libtinyxml libcurl; do
      grep -q "$lib" <<<"$depends" || fail "the .deb does not depend on $lib: $depends"
    done
    dpkg-deb -x "$deb" "$work/root"
    ;;
  *) fail "mode is prefix or deb" ;;
esac

usr="$work/root/usr"
for f in bin/pocket-order share/pocket-order/Rez/cfg/config.csv share/pocket-order/Rez/ui/Tex001.plist \
         share/applications/pocket-order.desktop share/icons/hicolor/scalable/apps/pocket-order.svg \
         share/icons/hicolor/256x256/apps/pocket-order.png share/icons/hicolor/48x48/apps/pocket-order.png; do
  [ -e "$usr/$f" ] || fail "$f is not installed"
done
[ -x "$usr/bin/pocket-order" ] || fail "the game is not executable"
# Nothing but the game: no tests, tools, libraries or review pictures.
extra=$(cd "$usr" && find . -type f | grep -v -e '^./bin/pocket-order$' -e '^./share/pocket-order/Rez/' \
          -e '^./share/applications/pocket-order.desktop$' -e '^./share/icons/hicolor/[^/]*/apps/pocket-order\.\(png\|svg\)$' \
          -e '^./share/doc/pocket-order/' || true)
[ -z "$extra" ] || fail "unexpected files: $extra"

desktop="$usr/share/applications/pocket-order.desktop"
grep -qx 'Exec=pocket-order' "$desktop" || fail "the menu entry does not start pocket-order"
grep -qx 'Icon=pocket-order' "$desktop" || fail "the menu entry has no icon"
grep -q '^Categories=.*Game;' "$desktop" || fail "the menu entry is not a game"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "desktop-file-validate"; fi
# A 256x256 PNG (the width and height in its header).
size=$(od -An -tu1 -j16 -N8 "$usr/share/icons/hicolor/256x256/apps/pocket-order.png" | tr -s ' ')
[ "$size" = " 0 0 1 0 0 0 1 0" ] || fail "the 256 icon is not 256x256: $size"

# The installed game finds the package installed beside it, wherever the
# tree was unpacked, and plays: the main menu after a few frames, the
# player's data in the XDG data folder.
"$usr/bin/pocket-order" --help | grep -qxF "                       $usr/share/pocket-order)" \
  || fail "the installed game does not read its installed package: $("$usr/bin/pocket-order" --help | grep -A1 -e --package)"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_DATA_HOME="$work/xdg" SDL_AUDIODRIVER=dummy \
  "$usr/bin/pocket-order" --headless --frames 90 --dump "$work/menu.txt" 2>"$work/run.log" \
  || { cat "$work/run.log"; fail "the installed game did not run"; }
grep -q '"Login_Btn_Play.png"' "$work/menu.txt" || fail "no main menu after 90 frames"
[ -s "$work/xdg/pocket-order/user.dat" ] || fail "no profile in \$XDG_DATA_HOME/pocket-order"
echo "install test ($mode): ok"
