# shellcheck shell=bash
# Sourced by bench/terminal_*.sh: a throw-away home, a fresh Xvfb display per terminal, and each
# terminal emulator started at the same size and font with a given command, so that one terminal's
# runs bare, through util-linux script and under tambrix differ only in what stands between the
# shell and the terminal.
#
# What each terminal needs under Xvfb (no window manager, no GPU, no session bus):
#   - alacritty and kitty draw with OpenGL: Xvfb's GLX renders with Mesa's llvmpipe
#     (libgl1-mesa-dri), and both start without LIBGL_ALWAYS_SOFTWARE or any other setting;
#   - xfce4-terminal must not find a session bus: without one GLib autolaunches a dbus-daemon and
#     at-spi on the X display, which outlive the run (and would read the user's settings through a
#     bus of theirs); a bus address that leads nowhere keeps it to defaults, and --disable-server
#     makes it a process of its own that ends with its window;
#   - xfce4-terminal's first window is an unmapped 10 x 10 leader: look for the visible one;
#   - xfce4-terminal takes F1 for its manual (a dialog that then takes the keys): an accelerator map
#     in its configuration folder gives F1 to the programs, as a user of F-keys would set it;
#   - without a window manager the server's focus follows the pointer, which alacritty does not take
#     for focus: it drops the modifiers of typed keys (Ctrl+Left arrives as Left) until the window is
#     given the focus outright.
# Each terminal keeps its own cursor blinking (kitty's blinks, the others' only when a program asks):
# a cursor left blinking is a difference the user sees, so the screenshots take several shots.

readonly X_COLUMNS=100 X_ROWS=30
readonly X_FONT_FAMILY="DejaVu Sans Mono" X_FONT_SIZE=10
readonly X_TERMINALS=(xterm urxvt st alacritty kitty xfce4-terminal)

X_PIDS=()  # what x_stop ends on exit: terminals before the X server that shows them
X_WORK=$(mktemp -d -t tambrix-x.XXXXXX)

# Ends one process of ours: politely, then for good after five seconds.
x_stop() {
  local pid=$1 tick
  kill "$pid" 2>/dev/null || true
  for ((tick = 0; tick < 50; ++tick)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local kept=() other
  for other in "${X_PIDS[@]}"; do [[ $other == "$pid" ]] || kept+=("$other"); done
  X_PIDS=("${kept[@]}")
}

x_cleanup() {
  local index
  for ((index = ${#X_PIDS[@]} - 1; index >= 0; --index)); do x_stop "${X_PIDS[index]}"; done
  rm -rf "$X_WORK"
}
trap x_cleanup EXIT
# Interrupted, hung up, or its output gone (a pager quit): still clean up.
trap 'exit 130' INT TERM HUP PIPE

# Nothing of the user's is read or written: the terminals' configurations, tambrix's drive and
# socket, the shells' history all live in the throw-away home.
mkdir -p "$X_WORK"/{home,run,c} "$X_WORK/home/.config/xfce4/terminal"
chmod 700 "$X_WORK/run"
echo '(gtk_accel_path "<Actions>/terminal-window/contents" "")' >"$X_WORK/home/.config/xfce4/terminal/accels.scm"
export HOME=$X_WORK/home XDG_RUNTIME_DIR=$X_WORK/run TAMBRIX_DRIVE_C=$X_WORK/c
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export XDG_STATE_HOME=$HOME/.local/state
export SHELL=/bin/bash LC_ALL=C.UTF-8 LANG=C.UTF-8 HISTFILE=/dev/null INPUTRC=/dev/null
export NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=unix:path=$X_WORK/no-bus GDK_BACKEND=x11
# A session of the caller's (tambrix, a terminal, Wayland, a session manager) must not leak in.
unset TAMBRIX_SOCKET WAYLAND_DISPLAY SESSION_MANAGER COLORTERM TERM_PROGRAM TERM_PROGRAM_VERSION \
  VTE_VERSION KITTY_WINDOW_ID ALACRITTY_SOCKET ALACRITTY_WINDOW_ID WINDOWID

# The tambrix to measure: $TAMBRIX, else the build of the checkout this script lives in.
x_find_tambrix() {
  TAMBRIX=${TAMBRIX:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/tambrix}
  if [[ ! -x $TAMBRIX ]]; then
    echo "no tambrix at $TAMBRIX: build it (cmake --build build --target tambrix) or set TAMBRIX" >&2
    exit 1
  fi
  TAMBRIX=$(realpath "$TAMBRIX")
}

# The terminals to run: those named on the command line, else all; the missing ones skipped.
x_chosen_terminals() {
  local terminal
  X_CHOSEN=()
  for terminal in "${@:-${X_TERMINALS[@]}}"; do
    if command -v "$terminal" >/dev/null; then
      X_CHOSEN+=("$terminal")
    else
      echo "$terminal: not installed, skipped" >&2
    fi
  done
}

# A fresh X server; DISPLAY names it. The server picks a free display number and writes it out.
x_start_display() {
  local number_file=$X_WORK/display tick
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$number_file" 2>>"$X_WORK/xvfb.log" &
  X_SERVER=$!
  X_PIDS+=("$X_SERVER")
  for ((tick = 0; tick < 100; ++tick)); do
    [[ -s $number_file ]] && break
    sleep 0.1
  done
  [[ -s $number_file ]] || { echo "Xvfb did not start: $(tail -n 3 "$X_WORK/xvfb.log")" >&2; exit 1; }
  DISPLAY=":$(head -n 1 "$number_file")"
  export DISPLAY
}

x_stop_display() { x_stop "$X_SERVER"; }

# The command line of terminal $1 at the fixed size and font, running the rest of the arguments.
x_terminal_command() {
  local terminal=$1
  shift
  case $terminal in
    xterm) X_COMMAND=(xterm -geometry "${X_COLUMNS}x$X_ROWS" -fa "$X_FONT_FAMILY" -fs "$X_FONT_SIZE"
      -e "$@") ;;
    urxvt) X_COMMAND=(urxvt -geometry "${X_COLUMNS}x$X_ROWS" -fn "xft:$X_FONT_FAMILY:size=$X_FONT_SIZE"
      +sb -e "$@") ;;
    st) X_COMMAND=(st -g "${X_COLUMNS}x$X_ROWS" -f "$X_FONT_FAMILY:size=$X_FONT_SIZE" -e "$@") ;;
    alacritty) X_COMMAND=(alacritty -o "window.dimensions.columns=$X_COLUMNS"
      -o "window.dimensions.lines=$X_ROWS" -o "font.normal.family=$X_FONT_FAMILY"
      -o "font.size=$X_FONT_SIZE" -e "$@") ;;
    kitty) X_COMMAND=(kitty -o "initial_window_width=${X_COLUMNS}c" -o "initial_window_height=${X_ROWS}c"
      -o remember_window_size=no -o "font_family=$X_FONT_FAMILY" -o "font_size=$X_FONT_SIZE"
      -o shell_integration=disabled "$@") ;;
    xfce4-terminal) X_COMMAND=(xfce4-terminal --disable-server --geometry "${X_COLUMNS}x$X_ROWS"
      --font "$X_FONT_FAMILY $X_FONT_SIZE" --hide-menubar --hide-toolbar --hide-scrollbar -x "$@") ;;
    *) echo "unknown terminal $terminal" >&2; exit 1 ;;
  esac
}

# The command a terminal runs for the program $2 as its shell, in mode $1: bare, script (util-linux
# script, one more PTY and nothing else) or tambrix (which runs $SHELL).
x_shell_command() {
  local mode=$1 shell=$2
  case $mode in
    bare) X_SHELL_COMMAND=("$shell") ;;
    script) X_SHELL_COMMAND=(script -q -c "$shell" /dev/null) ;;
    tambrix) X_SHELL_COMMAND=(env SHELL="$shell" "$TAMBRIX") ;;
    *) echo "unknown mode $mode" >&2; exit 1 ;;
  esac
}

# Starts terminal $1 with mode $2 around the shell program $3; X_TERMINAL_PID and X_WINDOW name it.
# Fails when no window shows within 30 seconds.
x_start_terminal() {
  local terminal=$1
  x_shell_command "$2" "$3"
  x_terminal_command "$terminal" "${X_SHELL_COMMAND[@]}"
  "${X_COMMAND[@]}" >>"$X_WORK/$terminal.log" 2>&1 &
  X_TERMINAL_PID=$!
  X_PIDS+=("$X_TERMINAL_PID")
  X_WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --pid "$X_TERMINAL_PID" 2>/dev/null | head -n 1)
  if [[ -z $X_WINDOW ]]; then
    echo "$terminal ($2): no window; $(tail -n 3 "$X_WORK/$terminal.log")" >&2
    return 1
  fi
  # The pointer in a corner, off the text; the focus on the window, for the keys typed into it.
  xdotool mousemove --window "$X_WINDOW" 1 1
  timeout 10 xdotool windowfocus --sync "$X_WINDOW"
}

x_stop_terminal() { x_stop "$X_TERMINAL_PID"; }

# Waits up to $2 seconds for process $1 to end; fails if it is still there.
x_wait_gone() {
  local pid=$1 tick
  for ((tick = 0; tick < $2 * 10; ++tick)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds for file $1 to exist.
x_wait_file() {
  local tick
  for ((tick = 0; tick < $2 * 10; ++tick)); do
    [[ -e $1 ]] && return 0
    sleep 0.1
  done
  return 1
}

# Writes an executable bash program $1 with the body read from standard input.
x_write_program() {
  { echo '#!/bin/bash'; cat; } >"$1"
  chmod +x "$1"
}
