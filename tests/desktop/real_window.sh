#!/usr/bin/env bash
# The program on a real X server with a window manager: Xvfb and openbox on a
# free display. Runs the program itself and checks through the window system
# (xprop, xwininfo) where its frame stands and what its titles read, then runs
# the window tests that need a window manager (TEST_DRIVER). Screenshots go
# into OUT.
#
# usage: real_window.sh PROGRAM TEST_DRIVER OUT
set -euo pipefail
program=$1
driver=$2
out=$3
mkdir -p "$out"
rm -f "$out"/*.png

for tool in Xvfb openbox xprop xwininfo xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/setup.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
failures=0

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1; shift
  local i
  for ((i = 0; i < seconds * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The server picks a free display and writes its number to fd 3.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for 20 test -s "$work/display" || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
echo "display $DISPLAY"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 20 wm_ready || { cat "$work/openbox.log"; echo "openbox did not start"; exit 1; }

# The windows of process $1: "id transient" per line (transient: 1 for a box).
windows_of() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
    if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $1\$"; then
      if xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id'; then echo "$id 1"; else echo "$id 0"; fi
    fi
  done
}
# The outer frame of window $1 as "x,y wxh": its client area and the frame
# extents the window manager set.
frame_of() {
  local info ext x y w h l r t b
  info=$(xwininfo -id "$1")
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*' | tr -d ,) || ext="0 0 0 0"
  read -r l r t b <<<"$ext"
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  h=$(awk '/Height:/ {print $2}' <<<"$info")
  echo "$((x - l)),$((y - t)) $((w + l + r))x$((h + t + b))"
}
title_of() { xprop -id "$1" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'; }

main_title='Tamarack GTFS Editor フリー  Ver.1.11　 『標準的なバス情報フォーマット』 対応版'

# 1. The program on a feed file given on the command line.
mkdir -p "$work/feed"
printf 'stop_id,stop_name\r\nS1,駅前\r\nS2,役場\r\n' > "$work/feed/stops.txt"
(cd "$work" && exec "$program" "$work/feed/stops.txt") >"$work/program1.log" 2>&1 &
app=$!; pids+=($app)
main_window() { windows_of "$app" | awk '$2 == 0 {print $1; exit}'; }
has_main_window() { [ -n "$(main_window)" ]; }
wait_for 60 has_main_window || { cat "$work/program1.log"; echo "no window"; exit 1; }
win=$(main_window)
placed() { [ "$(frame_of "$win")" = "10,10 1150x700" ]; }
wait_for 20 placed || fail "main window frame is $(frame_of "$win"), not 10,10 1150x700"
[ "$(title_of "$win")" = "$main_title" ] || fail "main window title is '$(title_of "$win")'"
xprop -id "$win" WM_CLASS | grep -q '"gtfs-jp-editor", "gtfs-jp-editor"' || fail "WM_CLASS: $(xprop -id "$win" WM_CLASS)"
sleep 1
import -window root "$out/program_on_a_file.png"
kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true

# 2. A path it cannot open: the failed drop's message over the window.
(cd "$work" && exec "$program" "$work/no such feed.csv") >"$work/program2.log" 2>&1 &
app=$!; pids+=($app)
message_box() { windows_of "$app" | awk '$2 == 1 {print $1; exit}'; }
has_message_box() { [ -n "$(message_box)" ]; }
wait_for 60 has_message_box || { cat "$work/program2.log"; echo "no message box"; exit 1; }
box=$(message_box)
[ "$(title_of "$box")" = "Tamarack GTFS Editor" ] || fail "message box title is '$(title_of "$box")'"
sleep 1
import -window root "$out/program_refuses_a_path.png"
kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true

# 3. The window tests that need the window manager.
SCREENSHOT_DIR="$out" "$driver" || fail "window tests"

echo "screenshots in $out"
[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "real window: all passed"
