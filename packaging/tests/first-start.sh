#!/usr/bin/env bash
# Run by installed-package-test.sh under xvfb-run: starts the installed tarvex
# as a user without settings and goes through the first start with the
# keyboard: splash, "Відкрити БД", "Створити нову БД...", the first
# administrator, the bureau's name, the sign-in; then leaves the program.
# ROOT, WORK and DATABASE come from the caller.
set -euo pipefail
# xdotool matches window names as text of the locale.
export LC_ALL=C.UTF-8
# The icon theme of the installed tree, as the desktop sees it.
export XDG_DATA_DIRS="$ROOT/usr/share:${XDG_DATA_DIRS:-/usr/share}"
"$ROOT/usr/bin/tarvex" > "$WORK/tarvex.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

# Waits until a window whose name matches appears and gives it the keyboard.
focus() {
  local window
  for _ in $(seq 1 100); do
    window=
    # A search by name also answers Qt's helper windows (the one that only
    # carries the user time): take the top-level window, the one with a class.
    for candidate in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      xprop -id "$candidate" WM_CLASS 2>/dev/null | grep -q '"tarvex"' && window=$candidate
    done
    if [ -n "$window" ]; then
      FOCUSED=$window
      # Without a window manager "--sync" may wait for ever: a pause instead.
      xdotool windowfocus "$window"
      sleep 0.5
      return 0
    fi
    kill -0 $pid 2>/dev/null || { echo "tarvex ended: $(cat "$WORK/tarvex.log")" >&2; return 1; }
    sleep 0.2
  done
  echo "no window named $1" >&2
  return 1
}
keys() { xdotool key --delay 80 "$@"; }
type_text() { xdotool type --delay 40 "$1"; }
shoot() { [ -n "${TX_SCREENS:-}" ] && import -window root "$TX_SCREENS/$1.png" || true; }

# The splash closes on a click; then the main window opens the database.
for _ in $(seq 1 100); do
  [ -n "$(xdotool search --onlyvisible --class tarvex 2>/dev/null)" ] && break
  sleep 0.2
done
sleep 1
xdotool mousemove 700 450 click 1
focus '2\.0\.2\.0'
# The menu entry's icon reaches the window through the installed icon theme.
# (Read whole: grep -q would cut the long listing short, and pipefail would
# count the cut as a failure.)
icon=$(xprop -id "$FOCUSED" _NET_WM_ICON 2>/dev/null || true)
[[ $icon == *"Icon ("* ]] || { echo "the main window has no icon: ${icon:0:200}" >&2; exit 1; }
keys F3
focus 'Опції підключення'
shoot first-start-connection
keys Return                       # "Створити нову БД..." is the default on a first start
focus 'Нова робоча база даних'
type_text 'Test admin'; keys Tab
type_text 'secret'; keys Tab
type_text 'secret'
shoot first-start-new-database
keys Return
focus '^ЗНТ Vavezeruv$'           # the bureau's name
type_text 'Test bureau'
keys Return
sleep 1
shoot first-start-sign-in
type_text 'secret'                # the administrator is the only executor
keys Return
for _ in $(seq 1 50); do
  [ -f "$DATABASE" ] && break
  sleep 0.2
done
sleep 2
shoot first-start-object-base
focus '2\.0\.2\.0'
keys alt+x
for _ in $(seq 1 50); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.2
done
if kill -0 $pid 2>/dev/null; then
  echo "tarvex did not end on Alt+X" >&2
  exit 1
fi
wait $pid
