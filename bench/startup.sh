#!/usr/bin/env bash
# Start-up of the desktop app beside the floor (a bare SDL program that opens the same window):
# wall time from the launcher starting the process to its first presented frame, and peak
# memory, as medians of N runs under a virtual X server.
#
#   bench/startup.sh [-n RUNS] [--build DIR] [--floor PROGRAM] [--app PROGRAM]
#
# Both programs print "first-frame-unix-ns <wall clock ns>" (and "first-frame-ms <ms since the
# kernel started them>") right after their first present, then exit.
set -euo pipefail

runs=10
build=build/release
floor=""
app=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    -n) runs="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --floor) floor="$2"; shift 2 ;;
    --app) app="$2"; shift 2 ;;
    *) echo "usage: $0 [-n RUNS] [--build DIR] [--floor PROGRAM] [--app PROGRAM]" >&2; exit 2 ;;
  esac
done
floor=${floor:-$build/bench/sdl_floor}
app=${app:-$build/desktop/vorn}

if [[ -z "${VORN_STARTUP_XVFB:-}" ]]; then
  # xvfb-run picks a free display and stops its server when we are done. The screen is tall
  # enough that the app keeps its full 720 x 1280 window.
  command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (package xvfb)" >&2; exit 1; }
  exec env VORN_STARTUP_XVFB=1 xvfb-run -a -s "-screen 0 1280x1440x24" "$0" -n "$runs" \
    --floor "$floor" --app "$app"
fi
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is needed (package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: prints "<launch-to-frame ms> <start-to-frame ms> <peak KiB>".
run_once() {
  local start_us ns ms_proc kb
  start_us=${EPOCHREALTIME/./}
  if ! /usr/bin/time -f '%M' -o "$work/time" "$@" >"$work/out" 2>"$work/err"; then
    echo "failed: $*" >&2
    cat "$work/err" >&2
    return 1
  fi
  ns=$(awk '$1 == "first-frame-unix-ns" { print $2 }' "$work/out")
  ms_proc=$(awk '$1 == "first-frame-ms" { print $2 }' "$work/out")
  kb=$(tail -n 1 "$work/time")
  if [[ -z "$ns" && -z "$ms_proc" ]]; then
    echo "no first-frame line from: $*" >&2
    return 1
  fi
  local launch="-"
  [[ -n "$ns" ]] && launch=$(awk -v ns="$ns" -v us="$start_us" 'BEGIN { printf "%.1f", (ns / 1000 - us) / 1000 }')
  echo "$launch ${ms_proc:--} $kb"
}

median() {  # of column $1 of file $2; "-" when the column has no numbers
  awk -v c="$1" '$c != "-" { print $c }' "$2" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
                             else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

measure() {  # name program...
  local name="$1"; shift
  : >"$work/$name"
  for ((i = 0; i < runs; i++)); do run_once "$@" >>"$work/$name" || return 1; done
}

columns=()
[[ -x "$floor" ]] || { echo "no floor program at $floor (build target sdl_floor)" >&2; exit 1; }
measure floor "$floor"
columns+=(floor)
if [[ -x "$app" ]]; then
  if measure app "$app" --first-frame-exit; then columns+=(app); fi
else
  echo "no app at $app: floor only" >&2
fi

row() {  # label column-number transform
  printf '%-36s' "$1"
  for c in "${columns[@]}"; do
    local m
    m=$(median "$2" "$work/$c")
    [[ "$m" != "-" && -n "${3:-}" ]] && m=$(awk -v v="$m" "BEGIN { printf \"%.1f\", $3 }")
    printf '%12s' "$m"
  done
  printf '\n'
}

printf 'medians of %d runs, %s\n' "$runs" "$(xdpyinfo 2>/dev/null | awk '/dimensions/ { print $2 }' || true)"
printf '%-36s' ""
for c in "${columns[@]}"; do printf '%12s' "$c"; done
printf '\n'
row "launch to first frame (ms)" 1
row "process start to first frame (ms)" 2
row "peak memory (MiB)" 3 "v / 1024"
