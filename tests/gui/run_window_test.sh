#!/usr/bin/env bash
# The window under Xvfb: PROGRAM (zorelcontrol) against zorel-virtual-pedal
# over a private JACK server, driven with xdotool and read through
# `PROGRAM --dump-state` (the running window's controls and texts), never
# through pixels. Everything started here is stopped here, by process id.
#
#   run_window_test.sh [--results FILE] PROGRAM PEDAL PEDAL_NAMES SCREENSHOT ROWS [SHOTS_DIR]
#
# ROWS: how many of the pedal's program names must be on the surface.
# SHOTS_DIR: where to write screenshots (connected, panel, Preferences, its
# link check, snapshots, user IRs, settings page, its MIDI CC number boxes,
# the keyboard focus on a knob, the lists, a number box and the custom IR
# list, File menu); none when absent. Exit 77 (skipped) when Xvfb cannot start.
#
# The checks are grouped in steps (the `step NAME` lines below, which
# tests/gui/CMakeLists.txt turns into one ctest each). Each step needs what
# the ones before it did, so the session runs once, in order, and stops at
# the first failure. With --results, FILE gets one line per step as it
# starts ("running NAME") and ends ("passed NAME", "failed NAME: why"), or
# "skipped: why" for the whole run; the details of a failure go to
# FILE.failure. The exit status then only says whether the session could
# be run: a failed step is 0, since its own test reports it
# (window_step_verdict.sh); a skip is still 77.
set -euo pipefail

results=""
if [ "${1:-}" = "--results" ]; then
  results=$2
  shift 2
  : >"$results"
  rm -f "$results.failure"
fi
current_step=""
verdict() { # verdict WORD [TEXT]: one line of the results file
  [ -n "$results" ] || return 0
  if [ $# -gt 1 ]; then
    printf '%s: %s\n' "$1" "$(printf '%s' "$2" | tr '\n' ' ')" >>"$results"
  else
    printf '%s\n' "$1" >>"$results"
  fi
}
step() { # step NAME: the checks from here on are NAME's; the step before passed
  [ -z "$current_step" ] || verdict "passed $current_step"
  current_step=$1
  echo "== $current_step"
  verdict "running $current_step"
}

program=$1
pedal=$2
pedal_names=$3
screenshot=$4
rows=$5
shots=${6:-}

# shellcheck source=../../tools/jack-private.sh
. "$(dirname "$0")/../../tools/jack-private.sh"
# shellcheck source=../../tools/xvfb-private.sh
. "$(dirname "$0")/../../tools/xvfb-private.sh"

work=$(mktemp -d)
pedal_pid=""
app_pid=""

stop_pid() { # stop_pid PID: asked to end, then, after 10 s, made to
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

cleanup() {
  local rc=$?
  stop_pid "$app_pid"
  stop_pid "$pedal_pid"
  jack_private_stop
  xvfb_private_stop
  [ -n "${KEEP_GUI:-}" ] && echo "kept $work" || rm -rf "$work"
  [ -n "$results" ] || exit "$rc"
  # A command that failed outside the checks still fails the step it ran in.
  if [ "$rc" -ne 0 ] && [ "$rc" -ne 77 ] && [ -n "$current_step" ] &&
    [ "$(tail -n 1 "$results")" = "running $current_step" ]; then
    verdict "failed $current_step" "the session stopped with status $rc"
  fi
  [ "$rc" -eq 77 ] && exit 77
  exit 0
}
trap cleanup EXIT

fail() {
  echo "FAIL${current_step:+ in $current_step}: $*"
  verdict "failed $current_step" "$*"
  {
    echo "$*"
    # What the window showed, for whoever reads the failure.
    [ -z "${app_pid:-}" ] || { state >"$work/state-at-failure.txt" 2>&1 || true; }
    for f in "$work"/*.txt; do [ -f "$f" ] && { echo "--- $f"; tail -n 20 "$f" | cut -c1-160; }; done
    # A window that crashed left its core in $work: where it was, when gdb is here.
    for core in "$work"/core*; do
      [ -f "$core" ] && command -v gdb >/dev/null || continue
      echo "--- the stacks in $core"
      gdb -batch -nx -ex "thread apply all bt 25" "$program" "$core" 2>/dev/null |
        grep -E '^(Thread|#)' | cut -c1-200 | head -n 150
    done
  } | if [ -n "$results" ]; then tee "$results.failure"; else cat; fi || true
  [ -z "$shots" ] || shot failure 2>/dev/null || true
  exit 1
}

step servers
command -v xdotool >/dev/null || fail "xdotool is missing (tools/install-deps.sh installs it)"

# ---- the display ---------------------------------------------------------------
if ! xvfb_private_start "$work/xvfb-log.txt"; then
  echo "SKIP: Xvfb did not start"
  verdict skipped "Xvfb did not start"
  cat "$work/xvfb-log.txt"
  exit 77
fi
export ZOREL_HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$ZOREL_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS # the single instance needs no session bus

# ---- JACK and the pedal ---------------------------------------------------------
# A period that is not a multiple of 64 frames: the window's audio stream
# then runs its 64-frame sub-blocks across the JACK buffers.
jack_private_start zorel-gui "$work/jackd.txt" -r 48000 -p 1000 || fail "JACK server did not start"
"$pedal" --api jack --name ZorelGui --log "$work/pedal-log.txt" >"$work/pedal.txt" 2>&1 &
pedal_pid=$!
jack_private_wait_ports "$pedal_pid" "ZorelGui Out:MIDI Out" "ZorelGui:MIDI In" ||
  fail "the pedal's ports did not appear"

# ---- helpers ---------------------------------------------------------------------
state() { "$program" --dump-state 2>/dev/null || true; }
field() { # field LINE-KEY NAME: the value after NAME on the first line starting with LINE-KEY
  state | awk -v k="$1" -v n="$2" '$1 == k { for (i = 2; i < NF; i++) if ($i == n) { print $(i + 1); exit } }'
}
wait_for() { # wait_for SECONDS DESCRIPTION COMMAND...
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "the window ended while waiting for: $what"
    sleep 0.1
  done
  fail "timed out waiting for: $what"
}
shot() { [ -z "$shots" ] || "$screenshot" "$shots/$1.png" "$(field window x)" "$(field window y)" \
  "$(field window width)" "$(field window height)"; }
main_window() { xdotool search --name '^ZorelControl$' | head -n1; }
# (No window manager runs here, so focus is set directly.)
focus_main() { xdotool windowfocus --sync "$(main_window)" >/dev/null 2>&1 || true; }
pedal_got() { grep -aq "$1" "$work/pedal-log.txt"; }
return_while() { # return_while CHECK: Return, up to three times a second apart, while CHECK holds
  for _ in 1 2 3; do
    "$@" || break
    xdotool key Return
    sleep 1
  done
}
quiet_pedal() { # the pedal's log has not grown for a second
  local a b
  a=$(wc -c <"$work/pedal-log.txt")
  sleep 1
  b=$(wc -c <"$work/pedal-log.txt")
  [ "$a" = "$b" ]
}

# ---- start ------------------------------------------------------------------------
step window
# Started in $work with core files on, so a crash leaves its stacks for the failure report.
ulimit -c unlimited 2>/dev/null || true
(cd "$work" && exec "$program" --api jack --in "ZorelGui Out:MIDI Out" --out "ZorelGui:MIDI In" \
  --monitor) >"$work/app.txt" 2>&1 &
app_pid=$!
window_shown() { state | grep -q '^window '; }
wait_for 20 "the window" window_shown

title=$(state | sed -n 's/^window "\([^"]*\)".*/\1/p')
[ "$title" = "ZorelControl" ] || fail "window title \"$title\""
xdotool search --name '^ZorelControl$' >/dev/null || fail "no X window titled ZorelControl"
width=$(field window width)
height=$(field window height)
x=$(field window x)
y=$(field window y)
[ "$width" = 960 ] || fail "window width $width at the default scale, expected 960"
[ "$(field surface scale)" = "0.5000" ] || fail "scale $(field surface scale), expected 0.5"
[ "$x" = $(((1920 - width) / 2)) ] || fail "window x $x, not centred for width $width"
dy=$((y - (1080 - height) / 2))
[ "${dy#-}" -le 1 ] || fail "window y $y, not centred for height $height"
echo "window: ZorelControl ${width}x${height} at $x,$y"

# ---- connection: the pedal's names in the preset rows ------------------------------
step connection
names_shown() {
  local dump
  dump=$(state)
  grep -q '^editor connected 1' <<<"$dump" || return 1
  while IFS= read -r name; do
    grep -qF "$name" <<<"$dump" || return 1
  done < <("$pedal_names" | head -n "$rows")
}
wait_for 60 "the pedal's first $rows program names on the surface" names_shown
wait_for 60 "the end of the bulk read" pedal_got "EndBulkMode"
wait_for 30 "a quiet link" quiet_pedal
echo "connected: the first $rows program names are shown"
shot connected

# ---- the MIDI monitor, open from the start, lists the whole connection -----------------
step monitor-lists-connection
monitor_has() { # (read whole first: grep -q ending early would fail the pipe)
  local lines
  lines=$(state | grep -E '^monitor-line ' || true)
  grep -Eq "$1" <<<"$lines"
}
[ "$(field monitor open)" = 1 ] || fail "--monitor did not open the MIDI monitor"
xdotool search --name '^MIDI Monitor$' >/dev/null || fail "no X window titled MIDI Monitor"
monitor_has '"[ 0-9.]+  out +9  identity request"' || fail "monitor: no identity request"
monitor_has '  in +267  identity, version 1\.1, checksum ok"' || fail "monitor: no identity reply"
monitor_has '  out +9  request preset checksum list"' || fail "monitor: no checksum list request"
monitor_has '  out +8  bulk mode on"' || fail "monitor: no bulk mode"
monitor_has '  in +267  preset dump 127, checksum ok"' || fail "monitor: no dump of preset 127"
echo "monitor: $(field monitor lines) messages of the connection listed"
if [ -n "$shots" ]; then
  mw=$(xdotool search --name '^MIDI Monitor$' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$mw")"
  "$screenshot" "$shots/monitor.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
fi

# Nothing changes, so nothing is drawn, and the 20 ms tick sleeps.
step idle-draws-nothing
frames_drawn() { state | awk '$1 == "frames" { print $2 }'; }
frames=$(frames_drawn)
sleep 2
[ "$(frames_drawn)" = "$frames" ] || fail "frames drawn while idle: $frames -> $(frames_drawn)"
tick_asleep() { [ "$(field tick running)" = 0 ]; }
wait_for 5 "the idle tick asleep" tick_asleep

# ---- questions before an overwrite ----------------------------------------------------
step ir-import-question
asked() { state | grep -qF "dialog \"\" text \"$1"; }
no_dialog() { ! state | grep -q '^dialog '; }
click_tag() { # click_tag TAG: a click in the middle of the control of TAG
  local p
  p=$(state | awk -v t="$1" -v s="$(field surface scale)" -v ox="$(field surface x)" \
    -v oy="$(field surface y)" '$1 == "control" && $4 == t {
      for (i = 1; i < NF; i++) if ($i == "bounds") { printf "%d %d", ox + ($(i+1) + $(i+3)) / 2 * s, oy + ($(i+2) + $(i+4)) / 2 * s; exit } }')
  [ -n "$p" ] || fail "no control with tag $1"
  # shellcheck disable=SC2086
  xdotool mousemove $p click 1
}
note_says() { state | grep -q "^control .* tag 154 .* text \"$1"; }
snapshot_of() { compgen -G "$ZOREL_HOME/Snapshots/*_$1.q3s" >/dev/null; } # GLOB
# IMPORT on IR 7 names the user IR it replaces; Cancel leaves the pedal alone.
printf 'RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00data\x08\x00\x00\x00\x20\x4e\x00\x00\x00\x10\x00\x00' \
  >"$work/Room.wav"
# The impulse response panel is the one shown at start.
if state | grep -q '^control .* tag 66 .* hidden 0 disabled 0 '; then
  focus_main
  click_tag 66
  chooser_open() { state | grep -qx 'dialog "Open"'; }
  wait_for 10 "the WAV file prompt" chooser_open
  xdotool windowfocus --sync "$(xdotool search --name '^Open$' | head -n1)" 2>/dev/null || true
  xdotool key ctrl+l
  sleep 0.5
  xdotool type --delay 20 "$work/Room.wav"
  sleep 0.5
  # The first Return may only take the location's completion.
  for _ in 1 2 3; do
    chooser_open || break
    xdotool key Return
    sleep 1
  done
  wait_for 10 "the question before the IR import" asked "This will overwrite user IR "
  shot ir-import-question
  xdotool key Escape
  wait_for 5 "the question to close" no_dialog
  snapshot_of "import-user-ir-*" && fail "a cancelled IR import took a snapshot"
  echo "IR 7 IMPORT: asked naming the user IR; Cancel changed nothing"
else
  fail "IR 7 IMPORT is not there to press: $(state | grep -E '^control .* tag 66 ')"
fi

# ---- a drag on the DRIVE knob sends the set-parameter message ------------------------
step knob-drag
sx=$(field surface x)
sy=$(field surface y)
scale=$(field surface scale)
# The knob: the shown control linked to DRIVE (parameter 5) that is not a text.
read -r kx ky < <(state | awk -v s="$scale" -v ox="$sx" -v oy="$sy" '
  $1 == "control" && $8 == "5" && $10 == "0" && !/ text "/ {
    for (i = 1; i < NF; i++) if ($i == "bounds") { printf "%d %d\n", ox + ($(i+1) + $(i+3)) / 2 * s, oy + ($(i+2) + $(i+4)) / 2 * s; exit } }')
[ -n "${kx:-}" ] || fail "no DRIVE knob (parameter 5) shown on the surface"
drive_value() { state | awk '$1 == "preset-values" { print $7 }'; } # parameter 5
drive_before=$(drive_value)
[ -n "$drive_before" ] || fail "the state dump shows no preset values"
focus_main
xdotool mousemove "$kx" "$ky" mousedown 1 sleep 0.1 mousemove "$kx" $((ky - 15)) sleep 0.1 \
  mousemove "$kx" $((ky - 30)) sleep 0.1 mousemove "$kx" $((ky - 45)) sleep 0.1 mouseup 1
# Set-parameter (0x50) of the pedal's parameter 5 (DRIVE).
wait_for 5 "the set-parameter message for DRIVE" pedal_got "SetParameter .* 50 0B 05 "
echo "drag: the pedal received $(grep -ac 'SetParameter .* 50 0B 05 ' "$work/pedal-log.txt") DRIVE change(s)"
monitor_set() { monitor_has '  out +10  set parameter 5 to [0-9]+"'; }
wait_for 5 "the DRIVE change in the monitor" monitor_set

step monitor-controls
# Pause holds new rows back, Resume shows them; Save writes the rows; Clear
# empties the list; Ctrl+W closes the monitor and Tools > MIDI Monitor opens it.
monitor_window() { xdotool search --name '^MIDI Monitor$' | head -n1; }
focus_monitor() { xdotool windowfocus --sync "$(monitor_window)" >/dev/null 2>&1 || true; }
focus_monitor
xdotool key alt+p
paused() { [ "$(field monitor paused)" = 1 ]; }
wait_for 5 "the monitor to pause" paused
xdotool key alt+r
resumed() { [ "$(field monitor paused)" = 0 ]; }
wait_for 5 "the monitor to resume" resumed
xdotool key alt+s
save_open() { state | grep -qx 'dialog "Save MIDI Monitor"'; }
wait_for 5 "the monitor's save dialog" save_open
xdotool windowfocus --sync "$(xdotool search --name '^Save MIDI Monitor$' | head -n1)" 2>/dev/null || true
xdotool key ctrl+a
xdotool type --delay 10 "$work/monitor.txt"
xdotool key Return
saved_file() { [ -s "$work/monitor.txt" ]; }
wait_for 5 "the saved monitor file" saved_file
grep -Eq '^ +[0-9.]+  out +9  identity request$' "$work/monitor.txt" || fail "saved monitor lacks the identity request"
focus_monitor
xdotool key alt+c
cleared() { [ "$(field monitor lines)" = 0 ]; }
wait_for 5 "the monitor to clear" cleared
xdotool key ctrl+w
monitor_closed() { [ "$(field monitor open)" = 0 ]; }
wait_for 5 "the monitor to close" monitor_closed
focus_main
xdotool key alt+t
sleep 0.3
xdotool key m
monitor_open() { [ "$(field monitor open)" = 1 ]; }
wait_for 5 "Tools > MIDI Monitor" monitor_open
# Out of the way again: without a window manager it lies over the surface.
focus_monitor
xdotool key ctrl+w
wait_for 5 "the monitor to close again" monitor_closed
echo "monitor: pause, resume, save ($(wc -l <"$work/monitor.txt") lines), clear, close, reopen from the menu"
# Turning a knob of the pedal brings its section's panel up.
sleep 0.5
shot panel

# ---- Ctrl+Z takes the whole drag back, Ctrl+Shift+Z and Ctrl+Y make it again -----------
step undo-redo
wait_for 10 "a quiet link after the drag" quiet_pedal
last_drive() { grep -a 'SetParameter .* 50 0B 05 ' "$work/pedal-log.txt" | tail -n 1 | awk '{ print $(NF-1) }'; }
drive_dragged=$(last_drive)
hex_before=$(printf '%02X' "$drive_before")
[ "$drive_dragged" != "$hex_before" ] || fail "the drag left DRIVE at $drive_before"
drive_is() { [ "$(last_drive)" = "$1" ] && [ "$(drive_value)" = "$((16#$1))" ]; }
undo_once() { state | grep -qx 'history undo 0 redo 1 comparing 0'; }
focus_main
xdotool key ctrl+z
wait_for 5 "DRIVE back to $drive_before (0x$hex_before) after Ctrl+Z" drive_is "$hex_before"
wait_for 5 "one step taken back" undo_once
sent_after_undo=$(grep -ac 'SetParameter .* 50 0B 05 ' "$work/pedal-log.txt")
xdotool key ctrl+shift+z
wait_for 5 "DRIVE at 0x$drive_dragged again after Ctrl+Shift+Z" drive_is "$drive_dragged"
xdotool key ctrl+z
wait_for 5 "DRIVE back after a second Ctrl+Z" drive_is "$hex_before"
xdotool key ctrl+y
wait_for 5 "DRIVE at 0x$drive_dragged again after Ctrl+Y" drive_is "$drive_dragged"
# One message per undo and redo: the drag is one step, not one per move.
[ "$(grep -ac 'SetParameter .* 50 0B 05 ' "$work/pedal-log.txt")" = $((sent_after_undo + 3)) ] ||
  fail "undo and redo sent more than one DRIVE message each"
echo "undo: Ctrl+Z sent DRIVE $drive_before again; Ctrl+Shift+Z and Ctrl+Y sent 0x$drive_dragged"

# ---- the keyboard: Tab reaches the controls, the arrows turn the focused one --------
step keyboard-focus
focus_main
focused() { field focus control; }
ring() { field focus ring; }
xdotool key Tab
ring_on() { [ "$(ring)" = 1 ]; }
wait_for 5 "a focus ring after Tab" ring_on
first=$(focused)
xdotool key Tab
moved() { [ "$(focused)" != "$first" ]; }
wait_for 5 "the focus to move on with Tab" moved
xdotool key shift+Tab
back() { [ "$(focused)" = "$first" ]; }
wait_for 5 "shift+Tab to come back" back
# On to a knob of the pedal's panel: a shown control linked to a preset
# parameter (0..73) that is not a text.
knob_focused() {
  state | awk -v i="$(focused)" '$1 == "control" && $2 == i && $8 >= 0 && $8 < 74 &&
    $10 == "0" && $12 == "0" && !/ text "/ { found = 1 } END { exit !found }'
}
for _ in $(seq 80); do
  knob_focused && break
  xdotool key Tab
  sleep 0.05
done
knob_focused || fail "Tab never reached a knob of the pedal panel"
knob=$(focused)
knob_value() { state | awk -v i="$knob" '$1 == "control" && $2 == i { print $14 }'; }
before=$(knob_value)
shot keyboard-focus
xdotool key Up Up Up
turned() { [ "$(knob_value)" != "$before" ]; }
wait_for 5 "the focused knob to turn with the arrow keys" turned
echo "keyboard: Tab reached control $knob, Up turned it from $before to $(knob_value)"
xdotool key Escape
ring_off() { [ "$(ring)" = 0 ]; }
wait_for 5 "Escape to hide the ring" ring_off

# The lists: Tab reaches them, Down and Up move the current row (the ring
# goes round it), Return picks it.
param_focused() { # param_focused PARAM: the focused control is linked to PARAM
  state | awk -v i="$(focused)" -v p="$1" '$1 == "control" && $2 == i && $8 == p { found = 1 }
    END { exit !found }'
}
tab_to_param() { # tab_to_param PARAM
  for _ in $(seq 300); do
    param_focused "$1" && return 0
    xdotool key Tab
    sleep 0.03
  done
  param_focused "$1"
}
ring_top() { # the top edge of the focus ring
  state | awk '$1 == "focus" { for (i = 2; i < NF; i++) if ($i == "ring-bounds") { print $(i + 2); exit } }'
}
# The cabinet list shows with the IMPULSE RESPONSE panel, which a click on
# the response graph brings.
read -r gx gy < <(state | awk -v s="$scale" -v ox="$sx" -v oy="$sy" '$1 == "control" && $8 == 83 {
  for (i = 1; i < NF; i++) if ($i == "bounds") { printf "%d %d\n", ox + ($(i+1) + $(i+3)) / 2 * s, oy + ($(i+2) + $(i+4)) / 2 * s; exit } }')
[ -n "${gx:-}" ] || fail "no response graph (parameter 83) on the surface"
xdotool mousemove "$gx" "$gy" click 1
tab_to_param 81 || fail "Tab never reached the cabinet list"
cabinet() { state | awk '$1 == "preset-values" { print int($16 * 8 / 127) }'; }
cabinet_before=$(cabinet)
ring_before=$(ring_top)
if [ "$cabinet_before" -lt 8 ]; then step_key=Down want=$((cabinet_before + 1)); else step_key=Up want=7; fi
xdotool key "$step_key"
ring_moved() { [ "$(ring_top)" != "$ring_before" ]; }
wait_for 5 "the ring to follow the cabinet list's cursor" ring_moved
[ "$(cabinet)" = "$cabinet_before" ] || fail "moving the cursor changed the cabinet"
xdotool key Return
cabinet_picked() { [ "$(cabinet)" = "$want" ]; }
wait_for 5 "Return to pick cabinet $want" cabinet_picked
echo "keyboard: the cabinet list went from cabinet $cabinet_before to $want"

# The custom IR list that IR 7's LIST opens: its two columns are one stop,
# the arrows move a cursor over the user IRs without picking one.
custom_shown() {
  state | awk '$1 == "control" && $6 == "customircontrols" && $10 == "0" { shown = 1 } END { exit !shown }'
}
if state | grep -q '^control .* tag 76 .* hidden 0 disabled 0 '; then
  focus_main
  click_tag 76
  wait_for 5 "the custom IR list" custom_shown
  tab_to_param 87 || fail "Tab never reached the custom IR list"
  ring_before=$(ring_top)
  xdotool key Down Down
  wait_for 5 "the ring to follow the custom IR list's cursor" ring_moved
  shot keyboard-custom-ir-list
  # A click beside the list closes it.
  xdotool mousemove "$(awk -v o="$sx" -v s="$scale" 'BEGIN { printf "%d", o + 1500 * s }')" \
    "$(awk -v o="$sy" -v s="$scale" 'BEGIN { printf "%d", o + 200 * s }')" click 1
  custom_closed() { ! custom_shown; }
  wait_for 5 "a click beside it to close the custom IR list" custom_closed
  echo "keyboard: Tab reached the custom IR list, Down moved its cursor"
fi

tab_to_param 80 || fail "Tab never reached the preset list"
selected() { field editor selected; }
row_start=$(selected)
[ "$row_start" -lt 127 ] || fail "the preset list's selection is on its last row"
xdotool key Down
row_down() { [ "$(selected)" = $((row_start + 1)) ]; }
wait_for 5 "Down to move the preset list's selection" row_down
shot keyboard-lists
[ "$(field editor preset)" != $((row_start + 1)) ] || fail "moving the selection changed the preset"
xdotool key Return
preset_picked() { [ "$(field editor preset)" = $((row_start + 1)) ]; }
wait_for 5 "Return to select preset $((row_start + 1))" preset_picked
xdotool key Up Return
preset_back() { [ "$(field editor preset)" = "$row_start" ]; }
wait_for 5 "Up and Return to go back to preset $row_start" preset_back
echo "keyboard: the preset list selected $((row_start + 1)), then $row_start, from the keys"
xdotool key End
row_last() { [ "$(selected)" = 127 ]; }
wait_for 5 "End to move the preset list's selection to its last row" row_last
xdotool key Page_Up
row_page_up() { [ "$(selected)" = 109 ]; }
wait_for 5 "Page Up to move it to the first row showing" row_page_up
xdotool key Home
row_first() { [ "$(selected)" = 0 ]; }
wait_for 5 "Home to move it to the first row" row_first
[ "$(field editor preset)" = "$row_start" ] || fail "End, Page Up and Home changed the preset"
# Back to the preset playing, where the steps after this one expect it.
[ "$row_start" -eq 0 ] || xdotool key --repeat "$row_start" --delay 20 Down
row_back() { [ "$(selected)" = "$row_start" ]; }
wait_for 5 "Down to bring the selection back to row $row_start" row_back
xdotool key Escape
wait_for 5 "Escape to hide the ring" ring_off

# ---- the preset name is edited in a text field over the surface -----------------------
step name-entry
control_centre() { # control_centre TAG: screen x and y of the control's centre
  state | awk -v tag="$1" -v s="$scale" -v ox="$sx" -v oy="$sy" '$1 == "control" && $4 == tag {
    for (i = 1; i < NF; i++) if ($i == "bounds") { printf "%d %d\n", ox + ($(i+1) + $(i+3)) / 2 * s, oy + ($(i+2) + $(i+4)) / 2 * s; exit } }'
}
read -r nx ny < <(control_centre 148)
[ -n "${nx:-}" ] || fail "no preset name (tag 148) on the surface"
focus_main
xdotool mousemove "$nx" "$ny" click 1
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "GUI Test"
xdotool key Return
name_shown() { state | awk '$1 == "control" && $4 == "148"' | grep -q 'text "GUI Test'; }
wait_for 5 "the new preset name on the surface" name_shown
echo "text entry: the preset name reads \"GUI Test\""

# ---- SAVE twice stores the preset, after a snapshot of its slot -----------------------
step store
read -r vx vy < <(control_centre 61)
[ -n "${vx:-}" ] || fail "no SAVE button (tag 61) on the surface"
focus_main
xdotool mousemove "$vx" "$vy" click 1
sleep 0.3
xdotool click 1
stored() { pedal_got " 50 0B 12 "; }
wait_for 10 "the store message" stored
store_snapshot() { find "$ZOREL_HOME" -name '*store*.q3s' | grep -q .; }
wait_for 10 "the snapshot of the stored preset" store_snapshot
echo "store: SAVE twice stored the preset, after a snapshot of its slot"

# ---- Ctrl+comma opens Preferences -----------------------------------------------------
step preferences
focus_main
xdotool key ctrl+comma
preferences_open() { state | grep -qx 'dialog "Preferences"'; }
wait_for 5 "the Preferences dialog" preferences_open
xdotool search --name '^Preferences$' >/dev/null || fail "no X window titled Preferences"
echo "Ctrl+comma: Preferences is open"
if [ -n "$shots" ]; then
  pw=$(xdotool search --name '^Preferences$' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$pw")"
  # The dialog with the window around it.
  "$screenshot" "$shots/preferences.png" "$(field window x)" "$(field window y)" \
    "$(field window width)" "$(field window height)"
fi
xdotool windowfocus --sync "$(xdotool search --name '^Preferences$' | head -n1)" 2>/dev/null || true
step link-check
# Check MIDI Link: twenty identity requests among its harmless requests.
identities() { grep -ac "in .* 55 0B 0F F7" "$work/pedal-log.txt" || true; }
identities_before=$(identities)
xdotool key alt+l
link_checked() { [ $(($(identities) - identities_before)) -ge 20 ] && quiet_pedal; }
wait_for 30 "the link check's requests" link_checked
echo "Check MIDI Link: $(($(identities) - identities_before)) identity requests answered"
[ -z "$shots" ] || "$screenshot" "$shots/preferences-link-check.png" "$(field window x)" \
  "$(field window y)" "$(field window width)" "$(field window height)"
xdotool windowfocus --sync "$(xdotool search --name '^Preferences$' | head -n1)" 2>/dev/null || true
step find-pedal
# Find Pedal: the pair that answers is chosen, told and saved.
xdotool key alt+f
found_told() { state | grep -q '^dialog "Find Pedal"'; }
wait_for 10 "the Find Pedal message" found_told
xdotool key Return
grep -qx "indev=ZorelGui Out:MIDI Out" "$ZOREL_HOME/settings.ini" || fail "Find Pedal did not save the input"
grep -qx "outdev=ZorelGui:MIDI In" "$ZOREL_HOME/settings.ini" || fail "Find Pedal did not save the output"
echo "Find Pedal: the pedal's pair is saved"
preferences_only() { ! state | grep -q '^dialog "Find Pedal"'; }
wait_for 5 "the message to close" preferences_only
xdotool windowfocus --sync "$(xdotool search --name '^Preferences$' | head -n1)" 2>/dev/null || true
xdotool key Escape
no_dialog() { ! state | grep -q '^dialog '; }
wait_for 5 "Preferences to close" no_dialog
# Find Pedal reopened the ports, so the editor connects again: the settings
# page needs the connection and the pedal's answers.
reconnected() { state | grep -q '^editor connected 1'; }
wait_for 60 "the connection after Find Pedal" reconnected
wait_for 60 "a quiet link after Find Pedal" quiet_pedal

# ---- File > Snapshots... lists the snapshot of the store ------------------------------
step snapshots-dialog
focus_main
xdotool key alt+f
sleep 0.5
xdotool key s
snapshots_open() { state | grep -qx 'dialog "Snapshots"'; }
wait_for 10 "the Snapshots dialog" snapshots_open
[ -z "$shots" ] || "$screenshot" "$shots/snapshots.png" "$(field window x)" "$(field window y)" \
  "$(field window width)" "$(field window height)"
xdotool windowfocus --sync "$(xdotool search --name '^Snapshots$' | head -n1)" 2>/dev/null || true
xdotool key Escape
wait_for 5 "the Snapshots dialog to close" no_dialog
echo "snapshots: File > Snapshots... opened and closed"

# ---- Tools > User IRs... lists the 256 slots; a WAV goes into the first free one --------
step user-irs-window
focus_main
xdotool key alt+t
sleep 0.5
xdotool key u
user_irs_open() { [ "$(field user-irs open)" = 1 ]; }
wait_for 10 "Tools > User IRs" user_irs_open
xdotool search --name '^User IRs$' >/dev/null || fail "no X window titled User IRs"
names_known() { state | grep -q '^user-irs open 1 rows 256 status "256 of 256 shown: [0-9]* used, [0-9]* free, 0 not known"'; }
wait_for 20 "the pedal's names of all 256 user IRs" names_known
focus_user_irs() { xdotool windowfocus --sync "$(xdotool search --name '^User IRs$' | head -n1)" 2>/dev/null || true; }
focus_user_irs
# The filter keeps the names holding "4x12" (the pedal's own IRs have some).
xdotool type --delay 20 "4x12"
filtered() { state | grep -Eq '^user-irs open 1 rows [1-9][0-9]? '; }
wait_for 5 "the list filtered by name" filtered
xdotool key ctrl+a BackSpace
unfiltered() { state | grep -q '^user-irs open 1 rows 256 '; }
wait_for 5 "the whole list again" unfiltered
# Free slots only, then Import... with the WAV of the IR 7 step.
xdotool key alt+f
xdotool key alt+i
import_open() { state | grep -qx 'dialog "Import WAV Files as User IRs"'; }
wait_for 10 "the import file prompt" import_open
xdotool windowfocus --sync "$(xdotool search --name '^Import WAV Files as User IRs$' | head -n1)" 2>/dev/null || true
xdotool key ctrl+l
sleep 0.5
xdotool type --delay 20 "$work/Room.wav"
sleep 0.5
return_while import_open
imported() { state | grep -q '^user-irs open 1 rows 256 status "1 of 1 file imported into user IRs [0-9]*\."'; }
wait_for 30 "the import of Room.wav" imported
wait_for 10 "a quiet link after the import" quiet_pedal
sleep 1
echo "user IRs: $(state | sed -n 's/^user-irs open 1 rows 256 status //p')"
if [ -n "$shots" ]; then
  uw=$(xdotool search --name '^User IRs$' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$uw")"
  "$screenshot" "$shots/user-irs.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
fi
focus_user_irs
xdotool key ctrl+w
user_irs_closed() { [ "$(field user-irs open)" = 0 ]; }
wait_for 5 "the User IRs window to close" user_irs_closed
echo "user IRs: listed, filtered, Room.wav imported into a free slot, closed with Ctrl+W"

# ---- File > Zorel Global Settings... opens the settings page; X closes it -------------
step settings-page
page_shown() { # page_shown GROUP: a control of GROUP is shown
  # awk decides alone: a `grep -q` after it would exit at the first line
  # and, under pipefail, turn awk's SIGPIPE on the next into "not shown".
  state | awk -v g="$1" '$1 == "control" && $6 == g && $10 == "0" { shown = 1 } END { exit !shown }'
}
settings_shown() { page_shown globalsettingscontrols; }
settings_closed() { ! page_shown globalsettingscontrols; }
focus_main
xdotool key alt+f
sleep 0.5
xdotool key z
wait_for 15 "the global settings page" settings_shown
wait_for 10 "a quiet link" quiet_pedal # the pedal's settings have arrived
shot settings
sx=$(field surface x)
sy=$(field surface y)
scale=$(field surface scale)
at() { # at X Y: the screen point of surface point (X, Y)
  awk -v ox="$sx" -v oy="$sy" -v s="$scale" -v x="$1" -v y="$2" \
    'BEGIN { printf "%d %d", ox + x * s, oy + y * s }'
}
# MIDI CC SETUP opens the page of number boxes; BACK returns.
cc_shown() { page_shown midicccontrols; }
cc_closed() { ! page_shown midicccontrols; }
focus_main
# shellcheck disable=SC2046 # two numbers, split on purpose
xdotool mousemove $(at 1250 503) click 1
wait_for 5 "the MIDI CC page" cc_shown
shot number-boxes
# From the keyboard: Tab reaches a number box on the page (nothing the page
# covers), an arrow moves it and the other arrow takes it back.
focus_main
tab_to_param 101 || fail "Tab never reached the MIDI CC page's first number box"
box_value() { state | awk -v i="$(focused)" '$1 == "control" && $2 == i { print $14 }'; }
box_before=$(box_value)
if [ "$box_before" = 1.0000 ]; then raise=Down lower=Up; else raise=Up lower=Down; fi
xdotool key "$raise"
box_changed() { [ "$(box_value)" != "$box_before" ]; }
wait_for 5 "the number box to change with the arrow keys" box_changed
shot keyboard-number-box
xdotool key "$lower"
box_back() { [ "$(box_value)" = "$box_before" ]; }
wait_for 5 "the other arrow to take the number box back" box_back
echo "keyboard: Tab reached the number box of CC 1, the arrows moved it and back"
xdotool key Escape
# shellcheck disable=SC2046
xdotool mousemove $(at 1100 275) click 1
wait_for 5 "BACK to leave the MIDI CC page" cc_closed
focus_main
xdotool mousemove "$(awk -v o="$sx" -v s="$scale" 'BEGIN { printf "%d", o + 1471 * s }')" \
  "$(awk -v o="$sy" -v s="$scale" 'BEGIN { printf "%d", o + 240 * s }')" click 1
wait_for 5 "X to close the global settings page" settings_closed
echo "global settings: opened from the File menu, closed with X"

# ---- Import All asks, a write says so, a pedal that leaves is shown gone --------------
step import-all-question
# Import All Presets asks before the file prompt; Cancel ends it there.
focus_main
xdotool key alt+f
sleep 0.5
xdotool key i
wait_for 10 "the question before Import All Presets" asked \
  'This operation will overwrite the current Presets!\nAre you sure to continue?'
shot import-all-question
xdotool key Escape
wait_for 5 "the question to close" no_dialog
sleep 1
no_dialog || fail "a cancelled Import All Presets went on: $(state | grep '^dialog ')"
echo "Import All Presets: asked first; Cancel opened no file prompt"
step rename-question
# A name with characters the pedal cannot hold is asked about; OK stores it
# as the pedal holds it, after a snapshot of the program, and says so.
focus_main
click_tag 148
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 40 'Café Noir'
xdotool key Return
wait_for 10 "the question about the name's characters" asked \
  'The pedal'"'"'s names hold only plain ASCII letters, digits and punctuation: \"é\" cannot'
shot name-question
xdotool key Return
wait_for 10 "the note on the stored name" note_says "Preset [0-9]* was stored on the pedal under its new name"
wait_for 5 "the write of the renamed preset" pedal_got "WritePreset"
wait_for 5 "the snapshot of the renamed program" snapshot_of "rename-preset-*"
shot stored-note
echo "rename: asked about \"é\", stored as \"Caf? Noir\" after a snapshot, and said so"
step preset-drag
# A preset row dragged onto another offers Move here, Swap, Copy here and
# Cancel; Move here moves it, after a snapshot of the slots it rewrites,
# and every slot is written and read back.
focus_main
row_point() { # row_point NN: the screen point of the preset row " NN " shown
  state | awk -v n=" $1 " -v s="$(field surface scale)" -v ox="$(field surface x)" \
    -v oy="$(field surface y)" '$1 == "control" && index($0, "text \"" n) && / hidden 0 / {
      for (i = 1; i < NF; i++) if ($i == "bounds") { printf "%d %d", ox + 130 * s, oy + ($(i+2) + $(i+4)) / 2 * s; exit } }'
}
popup_point() { # popup_point TEXT: the screen point of the open menu's item TEXT
  state | awk -v t="\"$1\"" -v s="$(field surface scale)" -v ox="$(field surface x)" \
    -v oy="$(field surface y)" '$1 == "popup-item" && index($0, "popup-item " t " ") == 1 {
      for (i = 1; i < NF; i++) if ($i == "bounds") { printf "%d %d", ox + ($(i+1) + $(i+3)) / 2 * s, oy + ($(i+2) + $(i+4)) / 2 * s; exit } }'
}
menu_open() { state | grep -q '^popup-item "Move here"'; }
top_row=$(state | grep -E '^control .* hidden 0 .* text " [0-9]{2,3} ' |
  sed -n 's/.* text " \([0-9][0-9]*\) .*/\1/p' | sort -n | head -n 1)
[ -n "$top_row" ] || fail "no preset row on the surface"
from=$(printf '%02d' $((10#$top_row + 1)))
to=$(printf '%02d' $((10#$top_row + 4)))
p_from=$(row_point "$from")
p_to=$(row_point "$to")
[ -n "$p_from" ] && [ -n "$p_to" ] || fail "preset rows $from and $to are not on the surface"
writes_before=$(grep -ac "WritePreset" "$work/pedal-log.txt" || true)
# shellcheck disable=SC2086
xdotool mousemove $p_from mousedown 1
read -r fx fy <<<"$p_from"
read -r tx ty <<<"$p_to"
for i in 1 2 3 4 5 6; do
  xdotool mousemove "$fx" $((fy + (ty - fy) * i / 6))
  sleep 0.1
done
xdotool mouseup 1
wait_for 5 "the drop menu" menu_open
shot preset-drag-menu
p_move=$(popup_point "Move here")
[ -n "$p_move" ] || fail "no item Move here in the drop menu"
# shellcheck disable=SC2086
xdotool mousemove $p_move click 1
wait_for 10 "the snapshot of the move" snapshot_of "move-$from-$to"
moved() { [ "$(grep -ac "WritePreset" "$work/pedal-log.txt" || true)" -ge $((writes_before + 4)) ]; }
wait_for 10 "the four writes of the move" moved
wait_for 10 "the note on the move" note_says "Move of preset $from to $to: 4 presets written and verified"
echo "preset-drag: row $from dropped on $to and moved"

# ---- Tools > Library...: slots beside the collection; an entry dragged onto a slot loads there --
step library-window
focus_main
xdotool key alt+t
sleep 0.5
xdotool key l
library_open() { state | grep -q '^library open 1 slots 128 '; }
wait_for 10 "Tools > Library" library_open
xdotool search --name '^Library$' >/dev/null || fail "no X window titled Library"
focus_library() { xdotool windowfocus --sync "$(xdotool search --name '^Library$' | head -n1)" 2>/dev/null || true; }
[ "$(field library selected-slot)" -ge 0 ] || fail "the Library window selected no slot"
# The selected slot's versions: at least the one the connection read.
state | grep -q "^library-history slot $(field library selected-slot) versions [1-9]" ||
  fail "no versions of the selected slot in the history pane"
save_slot() { # save_slot NAME TAGS NOTE: the selected slot into the collection, through its dialog
  focus_library
  xdotool key alt+s
  save_open() { state | grep -q '^dialog "Save Preset [0-9]* to Collection"'; }
  wait_for 10 "the dialog of Save Slot to Collection" save_open
  xdotool windowfocus --sync "$(xdotool search --name '^Save Preset [0-9]* to Collection$' | head -n1)" 2>/dev/null || true
  xdotool key alt+n ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key alt+t
  xdotool type --delay 20 "$2"
  xdotool key alt+o
  xdotool type --delay 20 "$3"
  xdotool key Return
  saved_row="name \"$1\" tags \"$2\""
  entry_saved() { state | grep -qF "$saved_row"; }
  wait_for 10 "the entry \"$1\" in the collection" entry_saved
}
save_slot "Window Lead" "lead, gui" "saved by the window test"
save_slot "Window Clean" "clean" "the other one"
[ "$(field library entries)" = 2 ] || fail "the collection lists $(field library entries) entries, expected 2"
# The search narrows the entries as it is typed: by tag, then by a word of the note.
focus_library
xdotool key ctrl+f
xdotool type --delay 20 "gui"
one_shown() { state | grep -q '^library open 1 slots 128 entries 2 shown 1 '; }
wait_for 5 "the entries narrowed to the tag gui" one_shown
state | grep -q '^library-entry [0-9]* name "Window Lead"' || fail "the search kept the wrong entry"
xdotool key ctrl+a
xdotool type --delay 20 "other"
other_shown() { state | grep -q '^library-entry [0-9]* name "Window Clean"' && one_shown; }
wait_for 5 "the entries narrowed to a word of the note" other_shown
xdotool key ctrl+a BackSpace
two_shown() { state | grep -q '^library open 1 slots 128 entries 2 shown 2 '; }
wait_for 5 "both entries again" two_shown
# "Window Lead" dragged onto the fourth slot row on screen.
read -r ex ey <<<"$(state | awk '$1 == "library-entry" && /name "Window Lead"/ { for (i = 1; i < NF; i++) if ($i == "at") { print $(i + 1), $(i + 2); exit } }')"
target=$(state | awk '$1 == "library-slot" && $NF != "-" { if (++n == 4) { print; exit } }')
[ -n "$ex" ] && [ "$ex" != "-" ] && [ -n "$target" ] || fail "no entry or slot row on screen"
slot_number=$(awk '{ for (i = 1; i < NF; i++) if ($i == "number") { print $(i + 1); exit } }' <<<"$target")
read -r sx sy <<<"$(awk '{ print $(NF - 1), $NF }' <<<"$target")"
writes_before=$(grep -ac "WritePreset" "$work/pedal-log.txt" || true)
focus_library
xdotool mousemove "$ex" "$ey" mousedown 1
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((ex + (sx - ex) * i / 8)) $((ey + (sy - ey) * i / 8))
  sleep 0.1
done
sleep 0.3
xdotool mouseup 1
load_asked() { state | grep -q '^dialog "" text "The preset of collection entry \\"Window Lead\\" will go into '"$slot_number"; }
wait_for 10 "the question before loading onto preset $slot_number" load_asked
[ -z "$shots" ] || {
  lw=$(xdotool search --name '^Library$' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$lw")"
}
return_while load_asked
loaded() { state | grep -q '^library-write succeeded '; }
wait_for 20 "the load of the entry onto preset $slot_number" loaded
wrote() { [ "$(grep -ac "WritePreset" "$work/pedal-log.txt" || true)" -gt "$writes_before" ]; }
wait_for 10 "the write of the entry's preset" wrote
wait_for 10 "the snapshot of preset $slot_number before the load" snapshot_of "insert-$slot_number"
wait_for 10 "a quiet link after the load" quiet_pedal
echo "library: $(state | sed -n 's/^library open 1 .* status //p')"
if [ -n "$shots" ]; then
  "$screenshot" "$shots/library.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
fi
# An older version of the selected slot back onto it: chosen in the history
# pane, Restore This Version asks, then writes it after a snapshot.
history_slot=$(field library-history slot)
version=$(state | awk '$1 == "library-version" && / current 0 / && $NF != "-" { print; exit }')
[ -n "$version" ] || fail "no older version of preset $history_slot on screen"
version_number=$(awk '{ print $2 }' <<<"$version")
read -r vx vy <<<"$(awk '{ print $(NF - 1), $NF }' <<<"$version")"
focus_library
xdotool mousemove "$vx" "$vy" click 1
sleep 0.5
xdotool key alt+r
restore_asked() { state | grep -q '^dialog "" text "The preset of version '"$version_number"; }
wait_for 10 "the question before restoring version $version_number" restore_asked
return_while restore_asked
restored() { state | grep -q "^library open 1 .* status \"Write of version $version_number of preset [0-9]*: succeeded"; }
wait_for 20 "the restore of version $version_number" restored
wait_for 10 "a quiet link after the restore" quiet_pedal
focus_library
xdotool key ctrl+w
library_closed() { [ "$(field library open)" = 0 ]; }
wait_for 5 "the Library window to close" library_closed
focus_main
echo "library: two slots saved, searched by tag and note, \"Window Lead\" dragged onto $slot_number and loaded, version $version_number of preset $history_slot restored"

# ---- Tools > Sync with Offline Copy...: both sides changed, two rows chosen, applied ------------
step sync-view
window_title() { state | sed -n 's/^window "\([^"]*\)".*/\1/p'; }
on_copy() { window_title | grep -q 'OFFLINE' && state | grep -q '^editor connected 1'; }
on_pedal() { [ "$(window_title)" = "ZorelControl" ] && state | grep -q '^editor connected 1'; }
# The window is made anew on each side, and the offline title is no plain
# ASCII name to search for: the program's visible window of the main
# window's size gets the keyboard.
focus_top() {
  local w size
  size="$(field window width)x$(field window height)"
  for w in $(xdotool search --onlyvisible --class '[Zz]orel[Cc]ontrol'); do
    [ "$(xdotool getwindowgeometry "$w" | awk '/Geometry:/ { print $2 }')" = "$size" ] || continue
    xdotool windowfocus --sync "$w" 2>/dev/null && return 0
  done
  return 0 # the wait that follows says what did not happen
}
move_down() { # Edit > Move Preset Down on the selected row
  focus_top
  xdotool key alt+e
  sleep 0.5
  xdotool key w
  sleep 1
}
# File > Work Offline: the first copy is made of the pedal as it is now.
focus_top
xdotool key alt+f
sleep 0.5
xdotool key o
wait_for 60 "the window on the offline copy" on_copy
[ -f "$ZOREL_HOME/Offline/pedal.state" ] || fail "no offline copy was made"
move_down # changed offline
focus_top
xdotool key alt+f
sleep 0.5
xdotool key o
wait_for 60 "the window back on the pedal" on_pedal
# Connected again, the pedal read: the view offers itself.
offered() { state | grep -q '^sync open 1 rows [1-9]'; }
wait_for 60 "the sync view offered after the connection" offered
sync_window() { xdotool search --onlyvisible --name '^Sync with Offline Copy$' | head -n1; }
focus_sync() { xdotool windowfocus --sync "$(sync_window)" 2>/dev/null || true; }
focus_sync
xdotool key ctrl+w
sync_closed() { [ "$(field sync open)" = 0 ]; }
wait_for 5 "the sync view to close" sync_closed
move_down # changed on the pedal too
move_down
wait_for 30 "a quiet link after the moves" quiet_pedal
focus_top
xdotool key alt+t
sleep 0.5
xdotool key s
two_rows() { [ "$(state | grep -c '^sync-row [0-9]* kind "preset"')" -ge 2 ]; }
wait_for 30 "Tools > Sync with Offline Copy with two preset rows" two_rows
# (Other rows, if the session made any, stay on "send".)
preset_row() { state | awk -v n="$1" '$1 == "sync-row" && $4 == "\"preset\"" && ++k == n'; }
row_point() { preset_row "$1" | awk '{ print $(NF - 1), $NF }'; }
row_slot() { preset_row "$1" | awk '{ for (i = 1; i < NF; i++) if ($i == "number") { print $(i + 1); exit } }'; }
keep_slot=$(row_slot 1)
both_slot=$(row_slot 2)
read -r kx ky <<<"$(row_point 1)"
read -r bx by <<<"$(row_point 2)"
[ "$kx" != "-" ] && [ "$bx" != "-" ] || fail "the rows are not on screen"
focus_sync
xdotool mousemove "$kx" "$ky" click 1
sleep 0.3
xdotool key alt+k
sleep 1 # a button pressed by its mnemonic holds the pointer for a moment
xdotool mousemove "$bx" "$by" click 1
sleep 0.3
xdotool key alt+b
sleep 1
chosen() { state | grep -q "^sync-row [0-9]* .* number $keep_slot choice keep-pedal " &&
  state | grep -q "^sync-row [0-9]* .* number $both_slot choice keep-both "; }
wait_for 5 "keep the pedal's on preset $keep_slot, keep both on preset $both_slot" chosen
[ -z "$shots" ] || {
  eval "$(xdotool getwindowgeometry --shell "$(sync_window)")"
  "$screenshot" "$shots/sync.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
}
entries() { # the preset files of the collection
  local n=0 f
  for f in "$ZOREL_HOME"/Collection/*.q3p; do [ -e "$f" ] && n=$((n + 1)); done
  echo "$n"
}
entries_before=$(entries)
writes_before=$(grep -ac "WritePreset" "$work/pedal-log.txt" || true)
focus_sync
xdotool key alt+a
sync_asked() { state | grep -q '^dialog "" text "Sync with the offline copy:'; }
wait_for 10 "the question before the sync" sync_asked
return_while sync_asked
# (Edits of the current preset not stored would be asked about too.)
any_question() { state | grep -q '^dialog "" text '; }
return_while any_question
synced() { state | grep -q '^sync-result succeeded ' && state | grep -q '^sync open 1 rows 0 '; }
# The import that carries a user IR ends with its own message box.
synced_or_answer() {
  synced && return 0
  any_question && xdotool key Return && sleep 0.5
  return 1
}
wait_for 120 "the sync to end with nothing left to sync" synced_or_answer
echo "sync: $(state | sed -n 's/^sync-result //p')"
[ "$(entries)" -gt "$entries_before" ] ||
  fail "keep both added no entry to the collection"
[ "$(grep -ac "WritePreset" "$work/pedal-log.txt" || true)" -gt "$writes_before" ] ||
  fail "nothing was written to the pedal"
compgen -G "$ZOREL_HOME/Offline/Snapshots/*_sync.state" >/dev/null ||
  fail "no snapshot of the offline copy before it changed"
wait_for 10 "the snapshot of the pedal's presets before the sync" snapshot_of sync
focus_sync
xdotool key ctrl+w
wait_for 5 "the sync view to close" sync_closed
wait_for 30 "a quiet link after the sync" quiet_pedal
# The collection's index knows the pedal's preset kept.
focus_top
xdotool key alt+t
sleep 0.5
xdotool key l
wait_for 10 "Tools > Library" library_open
state | grep -q '^library-entry [0-9]* name .* tags "sync"' || fail "the kept preset is not in the collection's index"
focus_library
xdotool key ctrl+w
wait_for 5 "the Library window to close" library_closed
focus_top
echo "sync: preset $keep_slot kept from the pedal, preset $both_slot kept in the collection and sent"

# The pedal leaves last of the pedal steps: the one that comes back is a
# factory pedal, and the steps before work on what the session stored.
step pedal-gone
# The pedal leaves: the window says so at once and sends nothing; it comes
# back on the same ports and the window connects by itself.
kill "$pedal_pid"
wait "$pedal_pid" 2>/dev/null || true
pedal_pid=""
# One look at the window for all three: the note beside the device lines
# shows for 8 s only, and each look starts a program (slow under the
# sanitizers on a busy machine), so two waits one after the other could let
# the note go between them. Which of its ports JACK drops first is not
# fixed, so the note may name either first.
gone_shown() {
  local now
  now=$(state)
  grep -q '^control .* tag 152 .* text "The pedal is gone."' <<<"$now" &&
    grep -q '^editor connected 0' <<<"$now" &&
    grep -q '^control .* tag 154 .* text "The pedal is gone: its MIDI \(input\|output\)' <<<"$now"
}
wait_for 10 "the window to show the pedal gone, with the note on the ports that left" gone_shown
shot pedal-gone
"$pedal" --api jack --name ZorelGui --log "$work/pedal-log.txt" >"$work/pedal2.txt" 2>&1 &
pedal_pid=$!
wait_for 60 "the connection after the pedal came back" reconnected
wait_for 60 "a quiet link after the pedal came back" quiet_pedal
echo "pedal gone: shown within 10 s, connected again by itself when it came back"

# ---- a second start presents the first and ends with 0 ---------------------------------
step second-start
rc=0
timeout 20 "$program" >"$work/second.txt" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "the second start ended with $rc"
kill -0 "$app_pid" 2>/dev/null || fail "the first window ended when the second started"
grep -q "already running" "$work/second.txt" || fail "the second start did not find the first"
echo "second start: exit 0, the first window stays"

# ---- the corner resizer changes the scale; File > Quit keeps it --------------------------
step resizer
cx=$(($(field surface x) + $(field surface width) - 4))
cy=$(($(field surface y) + $(field surface height) - 4))
focus_main
xdotool mousemove "$cx" "$cy" mousedown 1 sleep 0.1 mousemove $((cx + 50)) $((cy + 30)) sleep 0.1 \
  mousemove $((cx + 96)) $((cy + 60)) sleep 0.1 mouseup 1
sleep 0.5
scale=$(field surface scale)
[ "$scale" != "0.5000" ] || fail "the corner resizer left the scale at 0.5"
[ "$(field window width)" = "$(field surface width)" ] || fail "the window did not follow the surface"
echo "resizer: scale $scale, window $(field window width)x$(field window height)"

step quit
focus_main
xdotool key alt+f
sleep 0.5
[ -z "$shots" ] || "$screenshot" "$shots/file-menu.png" "$(field window x)" "$(field window y)" \
  "$(field window width)" "$(field window height)"
xdotool key q
rc=0
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "File > Quit did not end the program"
wait "$app_pid" || rc=$?
app_pid=""
[ "$rc" -eq 0 ] || fail "the program ended with $rc after File > Quit"
pedal_got "EditorClosing" || fail "the pedal did not receive the editor-closing message"
saved=$(sed -n 's/^scale=//p' "$ZOREL_HOME/settings.ini")
awk -v a="$saved" -v b="$scale" 'BEGIN { exit !(a - b < 0.0001 && b - a < 0.0001) }' ||
  fail "settings.ini keeps scale $saved, the window had $scale"
echo "File > Quit: exit 0, editor-closing sent, settings.ini keeps scale $saved"
verdict "passed $current_step"
echo "PASS"
