#!/usr/bin/env bash
# Shows a due reminder popping up on a desktop of its own: Xvfb, a session bus, the dunst
# notification daemon, and `vorn --deliver-reminders` on a plan whose first reminder is due.
# Writes a photograph of the screen to the file given (default reminder.png).
# Usage: tools/reminder_demo.sh BUILD_DIR [OUT.png]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?usage: reminder_demo.sh BUILD_DIR [OUT.png]}"
out="${2:-reminder.png}"
"$here/tools/install-deps.sh" --demo

work="$(mktemp -d)"
cleanup() {
  kill "${dunst_pid:-}" "${xvfb_pid:-}" "${bus_pid:-}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb :77 -screen 0 1024x600x24 -nolisten tcp &
xvfb_pid=$!
export DISPLAY=:77
eval "$(dbus-launch --sh-syntax 2>/dev/null || true)"
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
  dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/address" 4>"$work/pid"
  export DBUS_SESSION_BUS_ADDRESS="$(cat "$work/address")"
  bus_pid="$(cat "$work/pid")"
fi
cat >"$work/dunstrc" <<'CONF'
[global]
font = Quicksand Bold 13
format = "<b>%s</b>\n%b"
width = 420
height = 160
origin = top-right
offset = 24x24
icon_position = left
min_icon_size = 64
max_icon_size = 80
frame_width = 3
frame_color = "#F5CB6E"
corner_radius = 18
padding = 14
horizontal_padding = 14
[urgency_normal]
background = "#0E4650"
foreground = "#FFF5DE"
timeout = 0
CONF
dunst -config "$work/dunstrc" &
dunst_pid=$!
sleep 1

# A plan with one reminder due a minute ago and one still to come.
mkdir -p "$work/data"
now_ms=$(($(date +%s) * 1000))
{
  printf 'id\tdue_unix_ms\tdue_utc\ttitle\tmessage\n'
  printf '0\t%s\t-\t99 Names of Allah\tHave you remember all 99 Names of Allah?\n' $((now_ms - 60000))
  printf '1\t%s\t-\t99 Names of Allah\tHave you try the mini game? Try now and learn\n' $((now_ms + 259200000))
} >"$work/data/reminders.tsv"
# The delivery waits for a click; the photograph is taken meanwhile.
timeout 6 "$build/desktop/vorn" --deliver-reminders --data-dir "$work/data" \
  --asset-dir "$build/assets" &
deliver_pid=$!
sleep 3
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out"
wait "$deliver_pid" || true
echo "plan afterwards:"
cat "$work/data/reminders.tsv"
echo "screenshot: $out"
