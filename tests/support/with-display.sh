#!/usr/bin/env bash
# Runs a test program on a display of its own with a window manager, as a user's desktop has one:
# a virtual X server (Xvfb) that picks a free display number, twm on it, then the program on Qt's
# xcb platform. Offscreen every shown window is active and the keyboard never wanders; here the
# window manager decides which window is active and where a new one goes, so faults of focus,
# activation and stacking show. Exits 77 (the test is skipped) where Xvfb or twm is not installed.
set -u
for tool in Xvfb twm xwininfo xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: the display lane is skipped"; exit 77; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-display.XXXXXX")
xserver="" wm=""
finish() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xserver" ] && kill "$xserver" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap finish EXIT
trap 'exit 130' INT TERM

# -noreset: the server resets whenever its last client leaves, and a reset drops every connection
# still being set up; the first check below that twm is up would otherwise, by leaving, cut twm's
# own connection off now and then ("unable to open display").
Xvfb -displayfd 3 -noreset -screen 0 1366x900x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xserver=$!
for _ in $(seq 600); do
    [ -s "$dir/display" ] && break
    kill -0 "$xserver" 2>/dev/null || break
    sleep 0.05
done
[ -s "$dir/display" ] || { echo "Xvfb did not start:"; cat "$dir/xvfb.log"; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"

# The settings of the walks by hand: new windows placed at once, the keyboard follows the pointer,
# no focus from the title bar. twm ends at once when a font it names is missing: it takes the X
# server's own "fixed".
printf 'RandomPlacement\nNoGrabServer\nUsePPosition "on"\nNoTitleFocus\n' >"$dir/twmrc"
for font in TitleFont MenuFont IconFont ResizeFont IconManagerFont; do
    printf '%s "fixed"\n' "$font" >>"$dir/twmrc"
done
twm -f "$dir/twmrc" >"$dir/twm.log" 2>&1 &
wm=$!
# twm is ready once it has made its own windows under the root window.
for _ in $(seq 600); do
    xwininfo -root -children 2>/dev/null | grep -q -E '^ +[1-9][0-9]* child' && break
    kill -0 "$wm" 2>/dev/null || { echo "twm did not start:"; cat "$dir/twm.log"; exit 1; }
    sleep 0.05
done
xwininfo -root -children 2>/dev/null | grep -q -E '^ +[1-9][0-9]* child' || { echo "twm did not start in time"; exit 1; }

# The pointer rests in the screen's bottom left corner, where no window of the program opens (a
# popup or a box that came up under it would take the keyboard from the window manager, and lose it
# again by a pixel); a test that wants the keyboard somewhere gives a window the focus itself.
xdotool mousemove 0 899 || { echo "the pointer could not be moved aside"; exit 1; }

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$dir"
"$@"
