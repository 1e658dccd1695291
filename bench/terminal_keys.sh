#!/bin/bash
# Which keys reach the shell's programs other than the bare terminal sends them: in real terminal
# emulators under X, the keys below are typed with xdotool into a raw-mode reader, with the shell
# straight in the terminal and under tambrix, and the bytes each key gave are printed as `od -c`
# shows them, side by side: "(none)" for a key that gave nothing, "-" for a run that failed.
#
# Run by hand on a machine with X programs (CI has none):
#   bench/terminal_keys.sh [terminal...]    default: xterm urxvt st alacritty kitty xfce4-terminal
# Needs Xvfb, xdotool, the terminals (a missing one is skipped), the font DejaVu Sans Mono, and a
# built tambrix: $TAMBRIX, else build/tambrix of this checkout.
set -euo pipefail
# shellcheck source=bench/lib/x_terminals.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/x_terminals.sh"

readonly KEYS=(Home End Delete Insert F1 ctrl+Left alt+b shift+Up)
readonly STARTUP=1  # seconds for tambrix to finish its questions to the terminal before keys come

# The reader: raw mode, bytes up to the full stop that ends the typing, to the file `keys`; a bar
# follows each key, so the file is the keys' bytes between bars.
x_write_program "$X_WORK/reader" <<EOF
stty raw -echo
: >$(printf %q "$X_WORK/ready")
IFS= read -r -d . typed
printf %s "\$typed" >$(printf %q "$X_WORK/keys")
EOF

# Types every key into terminal $1, mode $2; BYTES holds what each key gave, as `od -c` prints it
# ("-" for all when the run failed).
type_keys() {
  local terminal=$1 mode=$2 key index
  rm -f "$X_WORK/ready" "$X_WORK/keys"
  BYTES=()
  if x_start_terminal "$terminal" "$mode" "$X_WORK/reader" && x_wait_file "$X_WORK/ready" 30; then
    sleep "$STARTUP"
    for key in "${KEYS[@]}"; do xdotool key --delay 100 "$key" bar; done
    xdotool key period
    x_wait_file "$X_WORK/keys" 10 || true
  fi
  x_stop_terminal
  local fields=()
  # read fails at the end of a file without a line end, having read it
  if [[ -e $X_WORK/keys ]]; then IFS='|' read -r -a fields <"$X_WORK/keys" || true; fi
  for ((index = 0; index < ${#KEYS[@]}; ++index)); do
    if ((index < ${#fields[@]})); then
      BYTES+=("$(printf %s "${fields[index]}" | od -An -c | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')")
    else
      BYTES+=("-")
    fi
  done
}

x_find_tambrix
x_chosen_terminals "$@"

printf '%-15s %-10s %-22s %-22s %s\n' terminal key bare tambrix ""
for terminal in "${X_CHOSEN[@]}"; do
  x_start_display
  type_keys "$terminal" bare
  bare=("${BYTES[@]}")
  type_keys "$terminal" tambrix
  for ((index = 0; index < ${#KEYS[@]}; ++index)); do
    verdict=""
    [[ ${bare[index]} == "${BYTES[index]}" ]] || verdict=differs
    printf '%-15s %-10s %-22s %-22s %s\n' "$terminal" "${KEYS[index]}" "${bare[index]:-(none)}" \
      "${BYTES[index]:-(none)}" "$verdict"
  done
  x_stop_display
done
