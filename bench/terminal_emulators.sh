#!/bin/bash
# How long `cat` of a 20 MB flood takes inside real terminal emulators under X: the shell straight in
# the terminal, through util-linux `script` (one more PTY and nothing else: the floor for anything
# that stands between a shell and its terminal and leaves every line to the terminal's history),
# and under tambrix. The figure is what `cat` itself took inside the terminal (bash's `time`, written
# to a file), the best of three runs, each in a fresh terminal; a terminal that draws slowly holds
# `cat` back through its PTY, so the figure includes the terminal's own drawing of what it was sent.
#
# Run by hand on a machine with X programs (CI has none); it takes some minutes:
#   bench/terminal_emulators.sh [terminal...]      default: xterm urxvt st alacritty kitty xfce4-terminal
# Needs Xvfb, xdotool, util-linux script, the terminals (a missing one is skipped), the font
# DejaVu Sans Mono, and a built tambrix: $TAMBRIX, else build/tambrix of this checkout.
# FLOOD_MB sets the flood's size (20), RUNS the runs of each (3). Other work on the machine shows in
# the figures: run it on a quiet one.
set -euo pipefail
# shellcheck source=bench/lib/x_terminals.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/x_terminals.sh"

readonly FLOOD_MB=${FLOOD_MB:-20} RUNS=${RUNS:-3}
readonly MODES=(bare script tambrix)
readonly RUN_SECONDS=600  # a flood in the slowest terminal takes far less

# Lines of text as a build log prints them; coloured, each line changes the colour, as `ls --color`
# or a compiler's messages do.
write_flood() {
  local colour=$1 file=$2
  awk -v limit=$((FLOOD_MB * 1000 * 1000)) -v colour="$colour" 'BEGIN {
    dots = "......................."
    for (n = 0; bytes < limit; ++n) {
      words = "line " n ": the quick brown fox jumps over the lazy dog " substr(dots, 1, n % 23)
      line = colour ? sprintf("\033[0%s;3%dm%s\033[0m", n % 2 ? ";1" : "", 1 + n % 7, words) : words
      print line
      bytes += length(line) + 1
    }
  }' >"$file"
}

# TAKEN: the seconds one `cat` of $3 took in a fresh terminal $1, mode $2; "-" when the run failed.
# (A variable, not its output: the terminal must be a child of this shell, not of a subshell, for
# the clean-up to end it.)
time_cat() {
  local terminal=$1 mode=$2 flood=$3 taken=$X_WORK/taken
  rm -f "$taken"
  # A second first, for the terminal and tambrix to settle.
  x_write_program "$X_WORK/timed_cat" <<EOF
sleep 1
TIMEFORMAT=%3R
{ time cat $(printf %q "$flood"); } 2>$(printf %q "$taken")
EOF
  TAKEN="-"
  if x_start_terminal "$terminal" "$mode" "$X_WORK/timed_cat" && x_wait_gone "$X_TERMINAL_PID" "$RUN_SECONDS" &&
    [[ -e $taken && $(<"$taken") =~ ^[0-9.]+$ ]]; then
    TAKEN=$(<"$taken")
  else
    echo "$terminal, $mode, $(basename "$flood"): no time" >&2
  fi
  x_stop_terminal
}

# The smaller of two times, either of which may be "-".
best() {
  if [[ $1 == - ]]; then
    echo "$2"
  elif [[ $2 == - ]]; then
    echo "$1"
  else
    awk -v a="$1" -v b="$2" 'BEGIN { print (b < a ? b : a) }'
  fi
}

ratio() {
  if [[ $1 == - || $2 == - ]]; then
    echo "-"
  else
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
  fi
}

x_find_tambrix
x_chosen_terminals "$@"
write_flood 0 "$X_WORK/plain"
write_flood 1 "$X_WORK/coloured"

printf '%-15s %-9s %8s %8s %9s %15s\n' terminal flood "bare s" "script s" "tambrix s" tambrix/script
for terminal in "${X_CHOSEN[@]}"; do
  x_start_display
  for flood in plain coloured; do
    # Round by round, so that a change in the machine's load meets every mode alike.
    declare -A seconds=([bare]=- [script]=- [tambrix]=-)
    for ((round = 0; round < RUNS; ++round)); do
      for mode in "${MODES[@]}"; do
        time_cat "$terminal" "$mode" "$X_WORK/$flood"
        seconds[$mode]=$(best "${seconds[$mode]}" "$TAKEN")
      done
    done
    printf '%-15s %-9s %8s %8s %9s %15s\n' "$terminal" "$flood" "${seconds[bare]}" "${seconds[script]}" \
      "${seconds[tambrix]}" "$(ratio "${seconds[tambrix]}" "${seconds[script]}")"
  done
  x_stop_display
done
