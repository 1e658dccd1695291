#!/bin/bash
# Whether real terminal emulators under X show the same screen under tambrix as without it: for each
# scene below, a screenshot of the terminal's window with the shell straight in the terminal and one
# under tambrix, compared pixel by pixel (ImageMagick's `compare -metric AE`: the number of pixels
# that differ; 0 is the goal). One scene turns the mouse wheel at a prompt after `seq 1 500`: the
# terminal's history should scroll as without tambrix. Then a click, in both runs: on line 20 of a
# 50-line file in vim with the mouse on, it must put vim's cursor there.
#
# Run by hand on a machine with X programs (CI has none); it takes some minutes:
#   bench/terminal_screenshots.sh [terminal...]    default: xterm urxvt st alacritty kitty xfce4-terminal
# Needs Xvfb, xdotool, ImageMagick (import, compare), vim, less, the terminals (a missing one is
# skipped), the font DejaVu Sans Mono, and a built tambrix: $TAMBRIX, else build/tambrix of this
# checkout. KEEP_SHOTS=<folder> keeps the screenshots there, named terminal.scene.mode.shot.png (shot
# "before": the wheel scene's window before the wheel).
set -euo pipefail
# shellcheck source=bench/lib/x_terminals.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/x_terminals.sh"

readonly MODES=(bare tambrix)
readonly PROGRAM_WAIT=2  # seconds for a full-screen program to start before keys or clicks reach it
readonly SETTLE=1        # seconds for the terminal to draw the last of the scene
readonly SHOTS=6         # shots per run, about 0.35 s apart: both phases of a blinking cursor

# The scenes: a name, what the shell runs, keys (xdotool's names) typed once the program waits, and
# what xdotool does at the prompt afterwards (with the pointer over the text).
SCENES=()
declare -A SCENE_RUN SCENE_KEYS SCENE_AT_PROMPT
scene() {
  SCENES+=("$1")
  SCENE_RUN[$1]=$2
  SCENE_KEYS[$1]=${3:-}
  SCENE_AT_PROMPT[$1]=${4:-}
}
scene prompt ":"
scene dim "printf '\\e[2mdim\\e[0m\\n'"
scene cursor "printf '\\e[?25l'; sleep 1; printf '\\e[?25h'"
scene seq "seq 1 200"
scene clear "seq 1 50; clear"
scene vim "vim -u NONE \"\$LINES_FILE\"" "colon q Return"
scene less "less \"\$LINES_FILE\"" "q"
scene shape "printf '\\e[5 q'"
scene wheel "seq 1 500" "" "click --repeat 5 --delay 100 4"

export LINES_FILE=$X_WORK/lines
seq -f 'line %g of the file' 1 50 >"$LINES_FILE"
SHOT_DIR=${KEEP_SHOTS:-$X_WORK/shots}
mkdir -p "$SHOT_DIR"

# Writes the shell for one run: an interactive bash that clears the screen (tambrix's banner away),
# runs $1, and touches the file `ready` as its first prompt is about to show.
write_shell() {
  cat >"$X_WORK/rc" <<EOF
PS1='\$ '
clear
$1
PROMPT_COMMAND=': >$(printf %q "$X_WORK/ready")'
EOF
  x_write_program "$X_WORK/shell" <<EOF
exec bash --noprofile --rcfile $(printf %q "$X_WORK/rc") -i
EOF
  rm -f "$X_WORK/ready"
}

# Shots of the window to files $1.1.png ... $1.$SHOTS.png.
take_shots() {
  local shot
  for ((shot = 1; shot <= SHOTS; ++shot)); do
    import -window "$X_WINDOW" "$1.$shot.png"
    sleep 0.25
  done
}

# Runs scene $3 in terminal $1, mode $2, and takes its shots; a scene that acts at the prompt gets a
# shot from before too (.before.png). Fails if the prompt never came back.
shoot_scene() {
  local terminal=$1 mode=$2 name=$3 status=0
  rm -f "$SHOT_DIR/$terminal.$name.$mode".*.png  # a kept folder's shots of an earlier run
  write_shell "${SCENE_RUN[$name]}"
  if x_start_terminal "$terminal" "$mode" "$X_WORK/shell"; then
    if [[ -n ${SCENE_KEYS[$name]} ]]; then
      sleep "$PROGRAM_WAIT"
      # shellcheck disable=SC2086 # the keys are words
      xdotool key --delay 150 ${SCENE_KEYS[$name]}
    fi
    if x_wait_file "$X_WORK/ready" 30; then
      sleep "$SETTLE"
      if [[ -n ${SCENE_AT_PROMPT[$name]} ]]; then
        import -window "$X_WINDOW" "$SHOT_DIR/$terminal.$name.$mode.before.png"
        # Over the text: urxvt's border, where the pointer waits, takes no wheel.
        xdotool mousemove --window "$X_WINDOW" 100 100
        # shellcheck disable=SC2086 # the command is words
        xdotool ${SCENE_AT_PROMPT[$name]}
        sleep "$SETTLE"
      fi
      take_shots "$SHOT_DIR/$terminal.$name.$mode"
    else
      status=1
    fi
  else
    status=1
  fi
  x_stop_terminal
  return "$status"
}

# The number of pixels by which two images differ; images of two sizes differ in all of them.
differing() {
  local count
  count=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  [[ $count =~ ^[0-9]+$ ]] || count=$(identify -format '%[fx:w*h]' "$1")
  echo "$count"
}

# How far apart the shots of runs $1 and $2 are: for each shot, the fewest pixels by which it differs
# from a shot of the other run; the largest of those. 0 when every picture one run showed (a blinking
# cursor's two phases, say) the other showed too; a cursor that blinks in one run and not in the
# other counts.
shots_apart() {
  local shot other count fewest farthest=0
  for shot in "$1".[0-9]*.png "$2".[0-9]*.png; do
    fewest=""
    for other in "$1".[0-9]*.png "$2".[0-9]*.png; do
      [[ ${other%.*.png} != "${shot%.*.png}" ]] || continue
      count=$(differing "$shot" "$other")
      if [[ -z $fewest || $count -lt $fewest ]]; then fewest=$count; fi
    done
    if ((fewest > farthest)); then farthest=$fewest; fi
  done
  echo "$farthest"
}

# CLICKED: the line vim's cursor is on after a click on line 20 of the file, "-" if none came back.
click_in_vim() {
  local terminal=$1 mode=$2 answer=$X_WORK/line
  rm -f "$answer"
  write_shell "vim -u NONE -N -c 'set mouse=a' \
-c 'nnoremap Q :call writefile([line(\".\")], \"$answer\")<CR>:q<CR>' \"\$LINES_FILE\""
  CLICKED="-"
  if x_start_terminal "$terminal" "$mode" "$X_WORK/shell"; then
    sleep "$PROGRAM_WAIT"
    local size width height
    size=$(xdotool getwindowgeometry "$X_WINDOW" | awk '/Geometry:/ { print $2 }')
    width=${size%x*} height=${size#*x}
    # The middle of row 20, column 11: the padding some terminals keep around the cells moves it by
    # a fraction of a cell.
    xdotool mousemove --window "$X_WINDOW" $((width * 21 / (2 * X_COLUMNS))) $((height * 39 / (2 * X_ROWS))) \
      click 1
    sleep 0.5
    xdotool key Q
    x_wait_file "$X_WORK/ready" 30 && [[ -s $answer ]] && CLICKED=$(<"$answer")
  fi
  x_stop_terminal
}

# Whether the wheel changed the window at all in run $1: without that, the wheel scene's 0 says nothing.
wheel_moved() {
  if [[ ! -e $1.before.png ]]; then
    echo "-"
  elif [[ $(differing "$1.before.png" "$1.1.png") -eq 0 ]]; then
    echo still
  else
    echo moved
  fi
}

x_find_tambrix
x_chosen_terminals "$@"

declare -A AE CLICKS
for terminal in "${X_CHOSEN[@]}"; do
  x_start_display
  for name in "${SCENES[@]}"; do
    AE[$terminal.$name]="-"
    if shoot_scene "$terminal" bare "$name" && shoot_scene "$terminal" tambrix "$name"; then
      AE[$terminal.$name]=$(shots_apart "$SHOT_DIR/$terminal.$name.bare" "$SHOT_DIR/$terminal.$name.tambrix")
    fi
  done
  for mode in "${MODES[@]}"; do
    click_in_vim "$terminal" "$mode"
    CLICKS[$terminal.$mode]=$CLICKED
  done
  x_stop_display
done

echo "Pixels that differ between the bare terminal and tambrix (compare -metric AE; 0 is the goal):"
printf '%-15s' terminal
printf ' %8s' "${SCENES[@]}"
echo
for terminal in "${X_CHOSEN[@]}"; do
  printf '%-15s' "$terminal"
  for name in "${SCENES[@]}"; do printf ' %8s' "${AE[$terminal.$name]}"; done
  echo
done
echo
echo "The mouse: vim's line after a click on line 20; whether the wheel scene's wheel changed the window:"
printf '%-15s %12s %12s %12s %12s\n' terminal "click bare" "click tamb." "wheel bare" "wheel tamb."
for terminal in "${X_CHOSEN[@]}"; do
  printf '%-15s %12s %12s %12s %12s\n' "$terminal" "${CLICKS[$terminal.bare]}" "${CLICKS[$terminal.tambrix]}" \
    "$(wheel_moved "$SHOT_DIR/$terminal.wheel.bare")" "$(wheel_moved "$SHOT_DIR/$terminal.wheel.tambrix")"
done
