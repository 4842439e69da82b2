#!/usr/bin/env bash
# Retakes the README's screenshots (docs/report-window.png and
# docs/report-preview.png) from a real run on an X virtual frame buffer:
# today's demo day, the report window, then "Visualiza" pressed by key.
# Needs xvfb, xdotool and imagemagick (installed when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
for p in xvfb xdotool imagemagick; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
[ -x build/r01 ] || bash scripts/setup.sh

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/take.sh" <<'INNER'
#!/usr/bin/env bash
set -u
./build/r01 demo "$1/demo" >"$1/r01.log" 2>&1 &
pid=$!
sleep 6
import -window root "$1/window.png"
xdotool key alt+v
sleep 6
import -window root "$1/preview.png"
xdotool key Escape
sleep 1
xdotool key alt+s
sleep 2
kill "$pid" 2>/dev/null || true
INNER
chmod +x "$work/take.sh"
# Without a window manager the windows keep their own size: the report window
# centred on the 1000 x 880 screen, the preview at the top left.
xvfb-run -a -s "-screen 0 1000x880x24" "$work/take.sh" "$work"
/usr/bin/convert "$work/window.png" -crop 554x198+222+340 +repage docs/report-window.png
/usr/bin/convert "$work/preview.png" -crop 940x658+0+0 +repage docs/report-preview.png
echo "docs/report-window.png docs/report-preview.png"
